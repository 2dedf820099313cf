/*
 * hlx4impo_cpp.h - the C++ interface of libHLX4IMPO.so beside its C
 * interface (hlx4impo.h, included): the class that converts one record
 * format of a display file into a window definition file. Its state is the
 * process-wide converter state of hlx4impo.h; one conversion at a time.
 * Member functions return the codes of hlx4impo.h and never throw.
 */
#ifndef HLX4IMPO_CPP_H
#define HLX4IMPO_CPP_H

#ifndef __cplusplus
#error "hlx4impo_cpp.h is a C++ header; C programs include hlx4impo.h"
#endif

#include <cstdint>

#include "hlx4impo.h"

class HLX4IMPO_API ImportConvert {
public:
    ImportConvert() = default;
    ~ImportConvert() = default;

    // Converts the record list entry `recordListText` (its 11 characters and,
    // for a subfile, its control record's 11 after them) of `file` in
    // `library` on `server` into the window definition file `odgFileName`
    // (its name up to the first "." gets ".ODG") in `outputDirectory` (NULL
    // or empty: the default folder). The file is replaced only when the
    // whole conversion succeeded.
    int convert(const char* server, const char* library, const char* file, const char* recordListText,
                const char* odgFileName, const char* outputDirectory, int options);

    // The file information of IMFileName in IMLibName (request type 2).
    int getFileInfo();
    // One record format (request type 3), or with its fields (type 4).
    // *block receives the reply data block (*size bytes, host byte order),
    // to be released with FreeBlock.
    int GetOneRecord(const char* recordName, unsigned char** block, int32_t* size);
    int GetOneRecordField(const char* recordName, unsigned char** block, int32_t* size);
    static void FreeBlock(unsigned char* block);
    // IMObjectSize from the file's object description.
    int GetObjectSize();
    // The 356-byte request block at the start of `area` for `requestType`.
    int SetRmtParms(unsigned char* area, int requestType, const char* recordName);
    // IMParmPicture for the current IMDataBlockSize.
    int SetLclParms();

    // Return codes: of a libHLX4WVC9.so result, of a host message
    // identifier (its first 7 characters), of a QVDEDSPF status.
    static int SetRC(long long result);
    static int SetRC7(const char* messageId);
    static int SetDSPFRC(int status);
};

#endif /* HLX4IMPO_CPP_H */
