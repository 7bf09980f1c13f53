// libkelvcs: the request API with named requests and named text values.
#include "kelvcs.h"

#include "request_api.h"

using namespace klv;

KLV_HANDLE KLV_CreateDeviceHandle(int kind) { return api::CreateDeviceHandle(kind); }
int KLV_SetDeviceParam(KLV_HANDLE handle, int id, const void* value) {
    return api::SetDeviceParam(handle, id, value);
}
KLV_DEVICE KLV_OpenDevice(KLV_HANDLE handle) { return api::OpenDevice(handle); }
// The untyped pointer lets one entry point take either a connection handle or an open device.
// Telling the two apart is left to api::GetError.
int KLV_GetError(const void* handle_or_device) { return api::GetError(handle_or_device); }
const char* KLV_GetErrorString(int code, const char* lang) { return api::GetErrorString(code, lang); }
KLV_REQUEST KLV_CreateRequest(KLV_DEVICE device, const char* name) {
    return api::CreateNamedRequest(device, name);
}
// Null names and values are refused before Value::Named gets them, so the request is not touched
// in that case. An empty string is not null and passes: name "ln" with value "" is still pushed as
// a parameter. The request pointer goes on as given, and the result of api::PushValue is the
// result of the call.
int KLV_PushRequestParam(KLV_REQUEST request, const char* name, const char* value) {
    if (!name || !value) return KLV_E_ARGUMENT;
    return api::PushValue(request, Value::Named(name, value));
}
int KLV_PostRequest(KLV_REQUEST request, int flags) { return api::PostRequest(request, flags); }
int KLV_WaitForRequestCompleted(KLV_REQUEST request, int ms) {
    return api::WaitForRequestCompleted(request, ms);
}
int KLV_GetRequestStatus(KLV_REQUEST request) { return api::GetRequestStatus(request); }
int KLV_GetRequestAge(KLV_REQUEST request) { return api::GetRequestAge(request); }
int KLV_GetRequestCount(KLV_DEVICE device, int kind) { return api::GetRequestCount(device, kind); }
KLV_REQUEST KLV_GetNextResponse(KLV_DEVICE device) { return api::GetNextResponse(device); }
int KLV_GetResponseValue(KLV_REQUEST request, const char* name, char* buffer, int size) {
    return api::GetNamedValue(request, name, buffer, size);
}
int KLV_DestroyRequest(KLV_REQUEST request) { return api::DestroyRequest(request); }
int KLV_CloseDevice(KLV_DEVICE device) { return api::CloseDevice(device); }
int KLV_DestroyDeviceHandle(KLV_HANDLE handle) { return api::DestroyDeviceHandle(handle); }
// The result code is returned, while the two numbers come back through the pointers. Nothing here
// presets them, so a caller checks the result before it reads either one.
int KLV_GetPrnDeviceStatus(KLV_DEVICE device, int kind, int* status, int* detail) {
    return api::GetPrinterStatus(device, kind, status, detail);
}
int KLV_SetDebugLevel(int level) { return api::SetDebugLevel(level); }
int KLV_CancelDevice(KLV_HANDLE handle) { return api::CancelDevice(handle); }
