/* libkelvor: request API with numbered requests, typed byte/word/long
   parameters and typed answer values taken in order. Every entry point is
   listed once in KELVOR_ENTRY_POINTS so the library, its loader and tests
   share one list of names and types. */
#ifndef KELVOR_H
#define KELVOR_H

#include "klv_common.h"

/* Type letters of KLV_GetResponseValueType; 0 when no value is left. */
#define KLV_VALUE_BYTE 'B'
/* KLV_PopResponseValueLong stores it in an int32_t, so it is signed, unlike the byte and word
   values. */
#define KLV_VALUE_LONG 'L'
/* Handed over as text in the caller's buffer, not as a C number, so a caller that wants to
   calculate has to convert it. */
#define KLV_VALUE_NUMERIC 'N'
/* Values are taken in order, so a caller can ask for the type letter first and then make the Pop
   call that matches it, here KLV_PopResponseValueString. */
#define KLV_VALUE_STRING 'S'
/* The letter is V, not W, so compare with the macro and not with the initial of the type. The
   value fits a uint16_t, 0 to 65535. */
#define KLV_VALUE_WORD 'V'
/* Also delivered as text, through a Pop call of its own with the same buffer and size arguments as
   a string. */
#define KLV_VALUE_QUANTITY 'Q'
/* There is no general Pop call: a further type would need a letter here and its own entry in
   KELVOR_ENTRY_POINTS. */
#define KLV_VALUE_CURRENCY 'C'

/* X(return type, name, parameter list) */
#define KELVOR_ENTRY_POINTS(X)                                                          \
    X(KLV_HANDLE, KLV_CreateDeviceHandle, (int kind))                                   \
    X(int, KLV_SetDeviceParam, (KLV_HANDLE handle, int id, const void* value))          \
    X(KLV_DEVICE, KLV_OpenDevice, (KLV_HANDLE handle))                                  \
    X(int, KLV_GetError, (const void* handle_or_device))                                \
    X(const char*, KLV_GetErrorString, (int code, const char* lang))                    \
    X(KLV_REQUEST, KLV_CreateRequest, (KLV_DEVICE device, int number))                  \
    X(int, KLV_PushRequestParamByte, (KLV_REQUEST request, uint8_t value))              \
    X(int, KLV_PushRequestParamWord, (KLV_REQUEST request, uint16_t value))             \
    X(int, KLV_PushRequestParamLong, (KLV_REQUEST request, int32_t value))              \
    X(int, KLV_PostRequest, (KLV_REQUEST request, int flags))                           \
    X(int, KLV_WaitForRequestCompleted, (KLV_REQUEST request, int ms))                  \
    X(int, KLV_GetRequestStatus, (KLV_REQUEST request))                                 \
    X(int, KLV_GetRequestAge, (KLV_REQUEST request))                                    \
    X(int, KLV_GetRequestCount, (KLV_DEVICE device, int kind))                          \
    X(KLV_REQUEST, KLV_GetNextResponse, (KLV_DEVICE device))                            \
    X(int, KLV_GetResponseValueCount, (KLV_REQUEST request))                            \
    X(int, KLV_GetResponseValueType, (KLV_REQUEST request))                             \
    X(int, KLV_PopResponseValueByte, (KLV_REQUEST request, uint8_t* value))             \
    X(int, KLV_PopResponseValueWord, (KLV_REQUEST request, uint16_t* value))            \
    X(int, KLV_PopResponseValueLong, (KLV_REQUEST request, int32_t* value))             \
    X(int, KLV_PopResponseValueString, (KLV_REQUEST request, char* buffer, int size))   \
    X(int, KLV_PopResponseValueNumeric, (KLV_REQUEST request, char* buffer, int size))  \
    X(int, KLV_PopResponseValueQuantity, (KLV_REQUEST request, char* buffer, int size)) \
    X(int, KLV_PopResponseValueCurrency, (KLV_REQUEST request, char* buffer, int size)) \
    X(int, KLV_DestroyRequest, (KLV_REQUEST request))                                   \
    X(int, KLV_CloseDevice, (KLV_DEVICE device))                                        \
    X(int, KLV_DestroyDeviceHandle, (KLV_HANDLE handle))                                \
    X(int, KLV_SetDebugLevel, (int level))                                              \
    X(int, KLV_CancelDevice, (KLV_HANDLE handle))

#ifdef KLV_BUILDING_LIBRARY
/* X(int, KLV_SetDebugLevel, (int level)) becomes an exported prototype, int KLV_SetDebugLevel(int
   level), with C linkage so that a loader finds it under its plain name. */
#define KELVOR_DECLARE(ret, name, params) KLV_EXPORT ret name params;
/* Only a library build gets these prototypes. kelvcs.h declares some of the same names with other
   parameters, such as KLV_CreateRequest, so the two sets cannot meet in one source; the typedefs
   below can, as their prefixes differ. */
KELVOR_ENTRY_POINTS(KELVOR_DECLARE)
#undef KELVOR_DECLARE
#endif

/* Function-pointer types for loaders: KelvorFn_KLV_OpenDevice and so on. */
#define KELVOR_TYPEDEF(ret, name, params) typedef ret(*KelvorFn_##name) params;
KELVOR_ENTRY_POINTS(KELVOR_TYPEDEF)
#undef KELVOR_TYPEDEF

#endif
