/*
 * hlx4cpxl.h - C interface of libHLX4CPXL.so, the code page translation
 * engine: converts character data between two code pages with conversion
 * tables kept as files ("%04x%04x.TBL" of the source and target code page)
 * in the table directory - the "HALTBL" folder next to the library or in
 * its private folder "hlx", or the library's own folder when there is none
 * (docs/conversion.md). A
 * missing table is asked for from the host (WVCC_Get_ConvTable of
 * libHLX4WVC9.so).
 *
 * UCS-2 (code pages 13488 and 61952) is big-endian, as on the host; UTF-16
 * (1200) converts as 13488, and UTF-8 (1208) through the UCS-2 tables of the
 * other code page. The workstation's ANSI code page ($HLX_ANSI_CODEPAGE, code
 * page 0 below) is read once per process. The functions may be called from
 * several threads at once: each thread keeps the converter of the pair it
 * used last, over the tables of the process (a table is loaded once; a
 * look-up that downloads one holds up the other threads' look-ups).
 */
#ifndef HLX4CPXL_H
#define HLX4CPXL_H

#include <stdint.h>

#if defined(__GNUC__)
#define HLX4CPXL_API __attribute__((visibility("default")))
#else
#define HLX4CPXL_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* Return codes of FVDCXL_Convert. */
#define FVDCXL_OK 0
#define FVDCXL_INTERNAL_FAILURE 31         /* written to the error log */
#define FVDCXL_BUFFER_TOO_SMALL 111        /* the target buffer is too small */
#define FVDCXL_UNSUPPORTED 6101            /* no table converts the pair */
#define FVDCXL_NO_TABLE 6103               /* no table was set up */
#define FVDCXL_SOME_NOT_CONVERTED 6107     /* converted, some characters could not be: the
                                              target's substitute stands in their place */
#define FVDCXL_ENDS_INSIDE_DBCS 6108       /* the source ends inside a double-byte character */

/* Converts sourceLength bytes from sourceCodePage to targetCodePage into
   target (targetSize bytes). Code page 0 is the workstation's ANSI code page.
   When errorCount, firstErrorPosition and convertedLength are all given,
   errors are counted (their number and the source position of the first);
   on a double-byte conversion into a target that is too small the converted
   length then tells the length the whole conversion needs. convertedLength,
   when given, receives the number of bytes written. */
HLX4CPXL_API int FVDCXL_Convert(uint32_t sourceCodePage, uint32_t targetCodePage,
                                const unsigned char* source, unsigned char* target,
                                uint32_t sourceLength, uint32_t targetSize,
                                uint32_t* errorCount, uint32_t* firstErrorPosition,
                                uint32_t* convertedLength);

/* The code page of a CCSID (the same number). Returns 0. */
HLX4CPXL_API int FVDCXL_Ccsid_To_CodePage(uint16_t ccsid, uint32_t* codePage);

/* Types of the two entry points, for callers that load the library by name. */
typedef int (*FVDCXL_Convert_Fn)(uint32_t, uint32_t, const unsigned char*, unsigned char*, uint32_t,
                                 uint32_t, uint32_t*, uint32_t*, uint32_t*);
typedef int (*FVDCXL_Ccsid_To_CodePage_Fn)(uint16_t, uint32_t*);

#ifdef __cplusplus
}
#endif

#endif /* HLX4CPXL_H */
