/* libkelvcs: request API with named requests, named text parameters and named
   text answer values. Every entry point is listed once in KELVCS_ENTRY_POINTS
   so the library, its loader and tests share one list of names and types. */
#ifndef KELVCS_H
#define KELVCS_H

#include "klv_common.h"

/* X(return type, name, parameter list) */
#define KELVCS_ENTRY_POINTS(X)                                                          \
    X(KLV_HANDLE, KLV_CreateDeviceHandle, (int kind))                                   \
    X(int, KLV_SetDeviceParam, (KLV_HANDLE handle, int id, const void* value))          \
    X(KLV_DEVICE, KLV_OpenDevice, (KLV_HANDLE handle))                                  \
    X(int, KLV_GetError, (const void* handle_or_device))                                \
    X(const char*, KLV_GetErrorString, (int code, const char* lang))                    \
    X(KLV_REQUEST, KLV_CreateRequest, (KLV_DEVICE device, const char* name))            \
    X(int, KLV_PushRequestParam, (KLV_REQUEST request, const char* name, const char* value)) \
    X(int, KLV_PostRequest, (KLV_REQUEST request, int flags))                           \
    X(int, KLV_WaitForRequestCompleted, (KLV_REQUEST request, int ms))                  \
    X(int, KLV_GetRequestStatus, (KLV_REQUEST request))                                 \
    X(int, KLV_GetRequestAge, (KLV_REQUEST request))                                    \
    X(int, KLV_GetRequestCount, (KLV_DEVICE device, int kind))                          \
    X(KLV_REQUEST, KLV_GetNextResponse, (KLV_DEVICE device))                            \
    X(int, KLV_GetResponseValue, (KLV_REQUEST request, const char* name, char* buffer, int size)) \
    X(int, KLV_DestroyRequest, (KLV_REQUEST request))                                   \
    X(int, KLV_CloseDevice, (KLV_DEVICE device))                                        \
    X(int, KLV_DestroyDeviceHandle, (KLV_HANDLE handle))                                \
    X(int, KLV_GetPrnDeviceStatus, (KLV_DEVICE device, int kind, int* status, int* detail)) \
    X(int, KLV_SetDebugLevel, (int level))                                              \
    X(int, KLV_CancelDevice, (KLV_HANDLE handle))

#ifdef KLV_BUILDING_LIBRARY
#define KELVCS_DECLARE(ret, name, params) KLV_EXPORT ret name params;
KELVCS_ENTRY_POINTS(KELVCS_DECLARE)
#undef KELVCS_DECLARE
#endif

/* Function-pointer types for loaders: KelvcsFn_KLV_OpenDevice and so on. */
#define KELVCS_TYPEDEF(ret, name, params) typedef ret(*KelvcsFn_##name) params;
KELVCS_ENTRY_POINTS(KELVCS_TYPEDEF)
#undef KELVCS_TYPEDEF

#endif
