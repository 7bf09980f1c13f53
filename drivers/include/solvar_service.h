/* libSolvarServiceLibrary: the synchronous service library of SOLVAR printers.
   One port per process; every call returns 0 on success, a negative code of
   the library or a positive status of the device otherwise. Every entry point
   is listed once in SOLVAR_ENTRY_POINTS. */
#ifndef SOLVAR_SERVICE_H
#define SOLVAR_SERVICE_H

#include "klv_common.h"

/* Port_Open flags, ORed with the speed. */
#define SOLVAR_FLOW_HARDWARE 0x80000000u
#define SOLVAR_FLOW_SOFTWARE 0x40000000u
#define SOLVAR_DATA_7BITS 0x20000000u
#define SOLVAR_PARITY_EVEN 0x10000000u
#define SOLVAR_PARITY_ODD 0x08000000u
#define SOLVAR_SPEED_MASK 0x07FFFFFFu

/* Library codes. */
#define SOLVAR_E_NOT_OPEN (-1)   /* no port open */
#define SOLVAR_E_OPEN (-2)       /* the port cannot be opened */
#define SOLVAR_E_TIMEOUT (-3)    /* no answer in time (Port_Open: opened, no device answered) */
#define SOLVAR_E_LINK (-4)       /* the line failed or was closed */
#define SOLVAR_E_ANSWER (-5)     /* the answer is malformed */
#define SOLVAR_E_ARGUMENT (-6)   /* bad argument */
#define SOLVAR_E_LOG (-7)        /* the log file cannot be opened */
#define SOLVAR_E_CANCELLED (-8)  /* Port_Cancel ended the call */
#define SOLVAR_E_MODE_SET (-25)  /* LBSERM: the mode was set already (device status) */

/* GetStatus_CashRegister / GetStatus_Printer output. */
typedef struct SolvarStatus {
    int32_t state;        /* 0 ready */
    int32_t lastError;    /* last device error, 0 none */
    int32_t serviceMode;  /* non-zero: service mode, errors of LBSERM may be ignored */
    int32_t paper;        /* 0 paper present */
} SolvarStatus;

/* X(return type, name, parameter list). Text outputs point into the library
   and stay valid until the next call. Port_Cancel may be called from any
   thread: the call in progress and every later one end with
   SOLVAR_E_CANCELLED until Port_Close. */
#define SOLVAR_ENTRY_POINTS(X)                                                          \
    X(int, Port_Open, (const char* port, uint32_t flags))                               \
    X(int, Port_Close, (void))                                                          \
    X(int, Port_LoggingStart, (const char* path))                                       \
    X(int, Port_LoggingStop, (void))                                                    \
    X(int, Port_SetBaudRate, (uint32_t speed))                                          \
    X(int, GetStatus_CashRegister, (SolvarStatus* status))                              \
    X(int, GetStatus_Printer, (SolvarStatus* status))                                   \
    X(int, GetDeviceError, (int32_t* code))                                             \
    X(int, ErrorMessage, (int code, char* buffer, int size))                            \
    X(int, LBSERM, (int mode))                                                          \
    X(int, LBGETHDR, (const char** header))                                             \
    X(int, LBIDRQ, (const char** name, const char** version))                          \
    X(int, SVCRDMEM, (uint32_t address, int length, const char** hex))                 \
    X(int, Port_Cancel, (void))

#ifdef KLV_BUILDING_LIBRARY
#define SOLVAR_DECLARE(ret, name, params) KLV_EXPORT ret name params;
SOLVAR_ENTRY_POINTS(SOLVAR_DECLARE)
#undef SOLVAR_DECLARE
#endif

/* Function-pointer types for loaders: SolvarFn_Port_Open and so on. */
#define SOLVAR_TYPEDEF(ret, name, params) typedef ret(*SolvarFn_##name) params;
SOLVAR_ENTRY_POINTS(SOLVAR_TYPEDEF)
#undef SOLVAR_TYPEDEF

#endif
