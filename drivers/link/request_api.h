#pragma once
// Bodies of the request-API entry points that libkelvcs and libkelvor share;
// each library's exported functions forward here.
#include <cstdint>

#include "klv_common.h"
#include "values.h"

namespace klv::api {

KLV_HANDLE CreateDeviceHandle(int kind);
int SetDeviceParam(KLV_HANDLE handle, int id, const void* value);
KLV_DEVICE OpenDevice(KLV_HANDLE handle);
// Thread-safe: ends the handle's waits on the device, now and later.
int CancelDevice(KLV_HANDLE handle);
int GetError(const void* handleOrDevice);
// Windows-1250 text, valid until the calling thread's next call.
const char* GetErrorString(int code, const char* lang);
KLV_REQUEST CreateNamedRequest(KLV_DEVICE device, const char* name);
KLV_REQUEST CreateNumberedRequest(KLV_DEVICE device, int number);
int PushValue(KLV_REQUEST request, Value value);
int PostRequest(KLV_REQUEST request, int flags);
int WaitForRequestCompleted(KLV_REQUEST request, int ms);
int GetRequestStatus(KLV_REQUEST request);
int GetRequestAge(KLV_REQUEST request);
int GetRequestCount(KLV_DEVICE device, int kind);
KLV_REQUEST GetNextResponse(KLV_DEVICE device);
// Named text value of a finished answer, NUL-terminated into `buffer`.
int GetNamedValue(KLV_REQUEST request, const char* name, char* buffer, int size);
int GetValueCount(KLV_REQUEST request);
int GetNextValueType(KLV_REQUEST request);
// Takes the next value when it has the letter `type`.
int PopNumber(KLV_REQUEST request, char type, uint32_t& value);
int PopText(KLV_REQUEST request, char type, char* buffer, int size);
int DestroyRequest(KLV_REQUEST request);
int CloseDevice(KLV_DEVICE device);
int DestroyDeviceHandle(KLV_HANDLE handle);
// Asks the device's status with the named request "prnstatus".
int GetPrinterStatus(KLV_DEVICE device, int kind, int* status, int* detail);
int SetDebugLevel(int level);

}  // namespace klv::api
