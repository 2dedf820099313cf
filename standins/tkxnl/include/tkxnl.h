/*
 * tkxnl.h - entry points of the host-access NLS library (libTKXNL.so) and of
 * its service library (libTKXSV.so), as the run-time calls them. Both are
 * loaded by name; this header gives the entry names and their signatures.
 *
 * Return codes of the NLS library: 0 success; 6 some characters could not be
 * converted (substitution characters were written); 4014 the target area is
 * too small; 8 an argument is not valid; 6101 the conversion between the two
 * code pages is not supported. An error handle of 0 asks for no error text;
 * a handle made by tkxSV_CreateErrHandle receives the text of the call's error.
 */
#ifndef TKXNL_H
#define TKXNL_H

#include <stdint.h>

#if defined(__GNUC__)
#define TKX_API __attribute__((visibility("default")))
#else
#define TKX_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t TkxErrHandle;

enum {
    kTkxOk = 0,
    kTkxConversionErrors = 6,
    kTkxInvalidArgument = 8,
    kTkxTargetTooSmall = 4014,
    kTkxUnsupportedConversion = 6101,
    kTkxTableNotFound = 6103
};

/* Converts sourceLength bytes from code page `fromCodePage` to `toCodePage`
   into `target` (targetSize bytes). *errorCount and *firstErrorPosition count
   the characters that could not be converted and the source offset of the
   first one; *convertedLength is the number of bytes written. */
typedef int32_t (*TkxNlConvertCodePagesFn)(uint32_t fromCodePage, uint32_t toCodePage,
                                           uint32_t sourceLength, uint32_t targetSize,
                                           const char* source, char* target,
                                           uint32_t* errorCount, uint32_t* firstErrorPosition,
                                           uint32_t* convertedLength, TkxErrHandle errorHandle);
/* The ANSI code page of the workstation. */
typedef int32_t (*TkxNlGetAnsiCodePageFn)(uint32_t* codePage, TkxErrHandle errorHandle);

/* Copies the error text kept for `handle` (at most bufferSize bytes, no
   terminator) and stores its length. Non-zero when the handle is unknown or
   holds no text. */
typedef int32_t (*TkxSvGetErrTextFn)(TkxErrHandle handle, char* buffer, uint32_t bufferSize,
                                     uint32_t* textLength);
typedef int32_t (*TkxSvCreateErrHandleFn)(TkxErrHandle* handle);
typedef int32_t (*TkxSvDeleteErrHandleFn)(TkxErrHandle handle);

TKX_API int32_t tkxNL_ConvertCodePages(uint32_t fromCodePage, uint32_t toCodePage,
                                       uint32_t sourceLength, uint32_t targetSize,
                                       const char* source, char* target, uint32_t* errorCount,
                                       uint32_t* firstErrorPosition, uint32_t* convertedLength,
                                       TkxErrHandle errorHandle);
TKX_API int32_t tkxNL_GetANSICodePage(uint32_t* codePage, TkxErrHandle errorHandle);

TKX_API int32_t tkxSV_GetErrText(TkxErrHandle handle, char* buffer, uint32_t bufferSize,
                                 uint32_t* textLength);
TKX_API int32_t tkxSV_CreateErrHandle(TkxErrHandle* handle);
TKX_API int32_t tkxSV_DeleteErrHandle(TkxErrHandle handle);
/* Stores the error text of a failed call for `handle` (used by libTKXNL.so);
   handle 0 or an unknown handle is ignored. */
TKX_API void tkxSV_SetErrText(TkxErrHandle handle, const char* text);

#ifdef __cplusplus
}
#endif

#endif /* TKXNL_H */
