/* Types and codes shared by the two request-API libraries (libkelvcs, libkelvor). */
#ifndef KLV_COMMON_H
#define KLV_COMMON_H

#include <stdint.h>

#ifdef __cplusplus
#define KLV_EXTERN_C extern "C"
#else
#define KLV_EXTERN_C
#endif

#ifdef KLV_BUILDING_LIBRARY
#define KLV_EXPORT KLV_EXTERN_C __attribute__((visibility("default")))
#else
#define KLV_EXPORT KLV_EXTERN_C
#endif

/* A device handle and the open device are one object: KLV_OpenDevice hands
   back the handle's device side. */
typedef struct KlvHandle* KLV_HANDLE;
typedef struct KlvHandle* KLV_DEVICE;
typedef struct KlvRequest* KLV_REQUEST;

/* Device handle kinds. */
#define KLV_DEVICE_SERIAL 1
#define KLV_DEVICE_TCP 3

/* KLV_CancelDevice may be called from any thread while the handle lives: the
   call that waits on the device (opening, a status call, a wait for a
   request) and every later one end with KLV_E_CANCELLED. */

/* KLV_SetDeviceParam ids and the values they take. */
#define KLV_PARAM_SERIAL 0x20001  /* const char*: "COM1,115200,8,N,1,H," */
#define KLV_PARAM_HOST 0x20005    /* const char*: host name or address */
#define KLV_PARAM_PORT 0x20006    /* const char*: TCP port in decimal */
#define KLV_PARAM_TIMEOUT 0x2000a /* const int*: ms after which a request fails with KLV_E_TIMEOUT */
#define KLV_PARAM_RECONNECT 0x2000b /* const int*: ms a lost link is tried again (default 30 s, more on slow lines) */

/* KLV_GetRequestCount kinds. */
#define KLV_COUNT_IN_FLIGHT 1 /* posted, not answered yet */
#define KLV_COUNT_FINISHED 2  /* finished, not yet taken with KLV_GetNextResponse */

/* Codes of the library. Device statuses (0x43xxxx) come from the device. */
#define KLV_OK 0
#define KLV_E_ARGUMENT 0x10001     /* bad handle, request or argument */
#define KLV_E_CONNECT 0x10002      /* the line or address cannot be opened */
#define KLV_E_TIMEOUT 0x10003      /* no answer in time */
#define KLV_E_PENDING 0x10004      /* request still in flight */
#define KLV_E_CLOSED 0x10005       /* the device closed the link or the line failed */
#define KLV_E_BAD_ANSWER 0x10006   /* the answer frame does not parse */
#define KLV_E_NO_VALUE 0x10007     /* no (more) value of that name or type in the answer */
#define KLV_E_BUFFER 0x10008       /* the caller's buffer is too small */
#define KLV_E_PARAMS 0x10009       /* connection parameters missing or unreadable */
#define KLV_E_NO_DEVICE 0x1000A    /* no device answers the handshake */
#define KLV_E_STATE 0x1000B        /* call not allowed in the request's state */
#define KLV_E_TOO_LARGE 0x1000C    /* request too large for one frame */
#define KLV_E_CANCELLED 0x1000D    /* KLV_CancelDevice ended the call */

#define KLV_S_UNKNOWN_REQUEST 0x430001
#define KLV_S_BAD_PARAMS 0x430002
#define KLV_S_ADDRESS 0x430003
#define KLV_S_BUSY 0x430010
#define KLV_S_DAMAGED 0x430033
#define KLV_S_END_OF_DATA 0x4303EF
#define KLV_S_NO_RECORD 0x430404

#endif
