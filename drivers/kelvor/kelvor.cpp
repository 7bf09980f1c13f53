// libkelvor: the request API with numbered requests and typed values.
#include "kelvor.h"

#include "request_api.h"

using namespace klv;

namespace {

// Shared body of the numeric pops. The number is fetched into a 32-bit holder and then cast to the
// caller's type, so one api::PopNumber serves all three widths. The cast keeps only the low bits:
// the holder value 0xFFFFFFFF reaches an int32_t as -1, and 300 would reach a uint8_t as 44, which
// is why the type letter and the width of T have to be chosen together.
template <typename T>
int PopInto(KLV_REQUEST request, char type, T* value) {
    // The pointer is tested before api::PopNumber is called, so a call with a null pointer leaves
    // the request's answer as it was.
    if (!value) return KLV_E_ARGUMENT;
    uint32_t v = 0;
    const int result = api::PopNumber(request, type, v);
    // The caller's variable is written only on success; after any other result it still holds what
    // it held before.
    if (result == KLV_OK) *value = static_cast<T>(v);
    return result;
}

}  // namespace

KLV_HANDLE KLV_CreateDeviceHandle(int kind) { return api::CreateDeviceHandle(kind); }
int KLV_SetDeviceParam(KLV_HANDLE handle, int id, const void* value) {
    return api::SetDeviceParam(handle, id, value);
}
KLV_DEVICE KLV_OpenDevice(KLV_HANDLE handle) { return api::OpenDevice(handle); }
int KLV_GetError(const void* handle_or_device) { return api::GetError(handle_or_device); }
const char* KLV_GetErrorString(int code, const char* lang) { return api::GetErrorString(code, lang); }
KLV_REQUEST KLV_CreateRequest(KLV_DEVICE device, int number) {
    return api::CreateNumberedRequest(device, number);
}
// The C parameter type fixes the range and Value::Byte the type the parameter is sent as. The Word
// and Long variants differ only in these two, so a new width needs both changed together.
int KLV_PushRequestParamByte(KLV_REQUEST request, uint8_t value) {
    return api::PushValue(request, Value::Byte(value));
}
int KLV_PushRequestParamWord(KLV_REQUEST request, uint16_t value) {
    return api::PushValue(request, Value::Word(value));
}
int KLV_PushRequestParamLong(KLV_REQUEST request, int32_t value) {
    return api::PushValue(request, Value::Long(value));
}
int KLV_PostRequest(KLV_REQUEST request, int flags) { return api::PostRequest(request, flags); }
int KLV_WaitForRequestCompleted(KLV_REQUEST request, int ms) {
    return api::WaitForRequestCompleted(request, ms);
}
int KLV_GetRequestStatus(KLV_REQUEST request) { return api::GetRequestStatus(request); }
int KLV_GetRequestAge(KLV_REQUEST request) { return api::GetRequestAge(request); }
int KLV_GetRequestCount(KLV_DEVICE device, int kind) { return api::GetRequestCount(device, kind); }
KLV_REQUEST KLV_GetNextResponse(KLV_DEVICE device) { return api::GetNextResponse(device); }
int KLV_GetResponseValueCount(KLV_REQUEST request) { return api::GetValueCount(request); }
int KLV_GetResponseValueType(KLV_REQUEST request) { return api::GetNextValueType(request); }
// 'B' pairs with uint8_t, as 'V' does with uint16_t and 'L' with int32_t in the two functions
// below.
int KLV_PopResponseValueByte(KLV_REQUEST request, uint8_t* value) {
    return PopInto(request, 'B', value);
}
int KLV_PopResponseValueWord(KLV_REQUEST request, uint16_t* value) {
    return PopInto(request, 'V', value);
}
int KLV_PopResponseValueLong(KLV_REQUEST request, int32_t* value) {
    return PopInto(request, 'L', value);
}
// The four text pops differ only in the type letter handed to api::PopText. Numeric, quantity and
// currency values are also given out as text, with no conversion to a number here.
int KLV_PopResponseValueString(KLV_REQUEST request, char* buffer, int size) {
    return api::PopText(request, 'S', buffer, size);
}
int KLV_PopResponseValueNumeric(KLV_REQUEST request, char* buffer, int size) {
    return api::PopText(request, 'N', buffer, size);
}
int KLV_PopResponseValueQuantity(KLV_REQUEST request, char* buffer, int size) {
    return api::PopText(request, 'Q', buffer, size);
}
int KLV_PopResponseValueCurrency(KLV_REQUEST request, char* buffer, int size) {
    return api::PopText(request, 'C', buffer, size);
}
int KLV_DestroyRequest(KLV_REQUEST request) { return api::DestroyRequest(request); }
int KLV_CloseDevice(KLV_DEVICE device) { return api::CloseDevice(device); }
int KLV_DestroyDeviceHandle(KLV_HANDLE handle) { return api::DestroyDeviceHandle(handle); }
int KLV_SetDebugLevel(int level) { return api::SetDebugLevel(level); }
int KLV_CancelDevice(KLV_HANDLE handle) { return api::CancelDevice(handle); }
