/*
 * Sends requests to the host's display file program and returns the data block it fills. hostReply
 * passes a request to runDspfRequest, which chooses the block size and repeats once if it was too
 * small; runOnce then lays out the request block and data block in one area and makes the call.
 * The inputs travel in shared IM variables, so file, library, server, CCSID and object size must
 * be set beforehand, and requests must not overlap. Record replies for outside callers are malloc
 * copies, listed in handedOut until FreeBlock releases them.
 */
#include "dspf_requests.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "hlx/tool_display_replies.h"
#include "hlx4hapi.h"
#include "hlx4impo_cpp.h"
#include "hlx4wvc9.h"
#include "impo_guard.h"
#include "reply_source.h"

namespace hlx::impo {

namespace {

// Leaves room for the two 4-byte values read at 472 and 476, which end at byte 480.
constexpr std::int32_t kObjectSizeReceiver = 517;
constexpr std::size_t kObjectSizeAt = 472;
constexpr std::size_t kObjectUnitAt = 476;
constexpr std::uint16_t kLevelWord = 100;  // the base reply level; 0 asks for edit information

// Stores the low 16 bits high byte first: 517 becomes 0x02 0x05.
void putBig16(unsigned char* at, int value) {
    at[0] = static_cast<unsigned char>(value >> 8);
    at[1] = static_cast<unsigned char>(value);
}
// Shifts an unsigned copy, so a negative value keeps its bit pattern: 517 becomes 00 00 02 05.
void putBig32(unsigned char* at, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (24 - 8 * i));
}

std::int32_t blockSize(std::int32_t size) { return std::min<std::int32_t>(size, HLX_TOOL_DATA_BLOCK_MAX); }

// One run of the program with the current IMDataBlockSize. `area` receives
// the request block and the data block.
int runOnce(int type, const std::string& recordName, std::vector<unsigned char>& area) {
    ImportConvert convert;
    // The request block comes first in the area and the data block follows directly. Both sizes
    // must be set before the two calls below, which write them into the request and the picture.
    IMRmtParmSize = IMDataBlockSize + HLX_TOOL_REQUEST_LENGTH;
    // Zeroed for each run, so a repeat with a larger block sees nothing of the run before.
    area.assign(static_cast<std::size_t>(IMRmtParmSize), 0);
    int code = convert.SetRmtParms(area.data(), type, recordName.c_str());
    if (code != IMPO_OK) return code;
    convert.SetLclParms();
    bool libraryAdded = false;
    for (;;) {
        unsigned short descriptor[8];
        // Each attempt gets a fresh copy, because the lengths in it are checked after the call.
        // IMParmPicture stays unchanged as the pattern for the second attempt.
        std::memcpy(descriptor, IMParmPicture, sizeof descriptor);
        std::memset(IMReturnMsg, 0, sizeof IMReturnMsg);
        const U2 messageSize = sizeof IMReturnMsg;
        // The first two bytes of the message area hold its size. They must be written again for
        // each attempt, after the memset.
        std::memcpy(IMReturnMsg, &messageSize, 2);
        const int result = WVCC_Run_Server_Pgm(IMServerPgmName, RmtLocation, descriptor, area.data(), IMReturnMsg);
        if (result == WVCC_CALL_HOST_MESSAGES && !libraryAdded) {
            // The program is not on the job's library list: add the
            // product library once and run again.
            code = AddProdLibraryList(HLX_TOOL_PRODUCT_LIBRARY, 1, nullptr, nullptr);
            if (code != 0) return code;
            libraryAdded = true;
            continue;
        }
        // Also reached when host messages come back again after the library was added, which keeps
        // the loop to two calls.
        if (result != 0) return ImportConvert::SetRC(result);
        // Both blocks come back whole and in place.
        if (descriptor[1] != HLX_TOOL_PARAMETER_COUNT || descriptor[2] != 0 ||
            descriptor[3] != HLX_TOOL_REQUEST_LENGTH || descriptor[5] != HLX_TOOL_REQUEST_LENGTH ||
            descriptor[6] != static_cast<unsigned short>(IMDataBlockSize))
            return IMPO_RC_BAD_REPLY;
        return IMPO_OK;
    }
}

// The request block of a request (ImportConvert::SetRmtParms).
int fillRequest(unsigned char* area, int requestType, const char* recordName) {
    if (!area) return IMPO_RC_BAD_REPLY;
    // Clears the request block only; the data block behind it is left to the caller.
    std::memset(area, 0, HLX_TOOL_REQUEST_LENGTH);
    putBig16(area + HLX_TOOL_REQ_TYPE, requestType);
    putBig16(area + HLX_TOOL_REQ_LEVEL_WORD, (IMVDEOPT & IMPO_OPT_EDIT) ? 0 : kLevelWord);
    putBig32(area + HLX_TOOL_REQ_DATA_SIZE, IMDataBlockSize);
    putBig32(area + HLX_TOOL_REQ_OBJECT_SIZE, IMObjectSize);
    // padded makes the three names exactly 10 characters long, so copying f.length bytes stays
    // inside each text.
    const struct {
        std::size_t at, length;
        std::string text;
    } fields[] = {
        {HLX_TOOL_REQ_INTERFACE, 4, HLX_TOOL_INTERFACE_LEVEL},
        {HLX_TOOL_REQ_FORMAT, 10, padded(recordName, 10)},
        {HLX_TOOL_REQ_LIBRARY, 10, padded(IMLibName, 10)},
        {HLX_TOOL_REQ_FILE, 10, padded(IMFileName, 10)},
    };
    for (const auto& f : fields) {
        char* place = reinterpret_cast<char*>(area + f.at);
        std::memcpy(place, f.text.data(), f.length);
        // Blank fields, such as the record name of a file information request, are filled directly
        // and need no conversion call.
        if (f.text.find_first_not_of(' ') == std::string::npos) {
            std::memset(place, 0x40, f.length);  // the host's blanks
            continue;
        }
        // Converts in place, so the field keeps its fixed length inside the block.
        const int result = WVCR_Convert_BPString_To_Ccsid(place, static_cast<int>(f.length), static_cast<U2>(IMCCSID));
        if (result != 0) return ImportConvert::SetRC(result);
    }
    return IMPO_OK;
}


// IMObjectSize from the object description (ImportConvert::GetObjectSize).
int objectSize() {
    // Set to 0 first, so after a failure or a short answer the size is 0, which runDspfRequest
    // raises to its floor.
    IMObjectSize = 0;
    // The API takes a 20-character name, file first and library second, each blank-padded to 10.
    std::string qualified = padded(IMFileName, 10) + padded(IMLibName, 10);
    unsigned char receiver[kObjectSizeReceiver] = {};
    error_code errorCode{};
    // With a size given here the API reports an error in this structure instead of raising an
    // exception; bytesAvailable above 0 then marks the failure.
    errorCode.bytesProvided = sizeof errorCode;
    const int code = QUSROBJD(receiver, kObjectSizeReceiver, "OBJD0400", qualified.c_str(), "*FILE", &errorCode);
    if (errorCode.bytesAvailable > 0) return ImportConvert::SetRC7(errorCode.exceptionId);
    if (code != 0) return code;
    std::int32_t returned, units, unitSize;
    std::memcpy(&returned, receiver, 4);
    // Fewer than 480 bytes returned means the size fields were not filled in. That is not an
    // error: the size stays 0.
    if (returned < static_cast<std::int32_t>(kObjectUnitAt + 4)) return IMPO_OK;
    std::memcpy(&units, receiver + kObjectSizeAt, 4);
    std::memcpy(&unitSize, receiver + kObjectUnitAt, 4);
    // Multiplied in 64 bits and then capped: 3,000,000 units of 1024 make 3,072,000,000, which is
    // above INT32_MAX and is stored as 2,147,483,647. A unit size of 0 counts as 1.
    const long long bytes = static_cast<long long>(units) * std::max(unitSize, 1);
    IMObjectSize = bytes < 0 ? 0 : static_cast<std::int32_t>(std::min<long long>(bytes, INT32_MAX));
    return IMPO_OK;
}

// Runs request `type` with a data block of IMObjectSize / `divisor`.
int runDspfRequest(int type, const std::string& recordName, int divisor, std::vector<unsigned char>& block) {
    // A size of 0 (or a tiny one) would leave the data block with nothing.
    if (IMObjectSize < HLX_TOOL_OBJECT_SIZE_FLOOR) IMObjectSize = HLX_TOOL_OBJECT_SIZE_FLOOR;
    // An object of 200,000 bytes first asks for 20,000 with divisor 10. After a "too small" status
    // it asks for the full 200,000, each cut to the largest block.
    IMDataBlockSize = blockSize(IMObjectSize / divisor);
    std::vector<unsigned char> area;
    // `enlarged` turns true on the only path that loops, so a second "too small" status is
    // returned as a failure.
    for (bool enlarged = false;; enlarged = true) {
        int code = runOnce(type, recordName, area);
        // Runs before the result is looked at, so the reply space is removed after a failed run
        // too.
        if (type == HLX_QVDEDSPF_RECORD_FIELDS) {
            error_code ignored{};
            ignored.bytesProvided = sizeof ignored;
            QUSDLTUS(HLX_TOOL_REPLY_SPACE, &ignored);  // usually not there: not an error
        }
        if (code != IMPO_OK) return code;
        const int status = (area[HLX_TOOL_REQ_STATUS] << 8) | area[HLX_TOOL_REQ_STATUS + 1];
        if (status == HLX_TOOL_STATUS_BLOCK_TOO_SMALL && !enlarged) {
            IMDataBlockSize = blockSize(IMObjectSize);
            continue;
        }
        if (status != HLX_TOOL_STATUS_OK) return ImportConvert::SetDSPFRC(status);
        if (type == HLX_QVDEDSPF_FILE_INFO) {
            // 65535 means "no conversion" and 0 names no CCSID, so both fall back to the server's
            // CCSID.
            const int ccsid = (area[HLX_TOOL_REQ_TEXT_CCSID] << 8) | area[HLX_TOOL_REQ_TEXT_CCSID + 1];
            IMDspfCCSID = ccsid == 0 || ccsid == 65535 ? IMCCSID : ccsid;
        }
        // Passes on the whole data block without the request block. Its size is the size asked
        // for, not the part the program used.
        block.assign(area.begin() + HLX_TOOL_REQUEST_LENGTH, area.end());
        return IMPO_OK;
    }
}

}  // namespace

std::map<const unsigned char*, std::size_t>& handedOut() {
    static std::map<const unsigned char*, std::size_t> blocks;
    return blocks;
}

ByteView handedOutView(const unsigned char* at) {
    const auto& blocks = handedOut();
    // upper_bound finds the first block that starts after `at`, so only the one before it can hold
    // the pointer. With a block at 1000 of 200 bytes, 1150 gives a view of 50 bytes, while 1200
    // has offset 200 and is refused.
    auto block = blocks.upper_bound(at);
    if (!at || block == blocks.begin()) throw BadReply();
    --block;
    const std::size_t offset = static_cast<std::size_t>(at - block->first);
    if (offset >= block->second) throw BadReply();
    return ByteView(at, block->second - offset);
}

std::string padded(const char* text, std::size_t length) {
    std::string field(length, ' ');
    // strnlen stops at `length`, so a text filling the field needs no ending zero. Null gives all
    // blanks.
    if (text) field.replace(0, strnlen(text, length), text, strnlen(text, length));
    return field;
}

int hostReply(int type, const std::string& recordName, std::vector<unsigned char>& block) {
    return runDspfRequest(type, recordName, type == HLX_QVDEDSPF_RECORD_FIELDS ? 3 : 10, block);
}

}  // namespace hlx::impo

using namespace hlx::impo;

int ImportConvert::SetRmtParms(unsigned char* area, int requestType, const char* recordName) {
    return guarded("ImportConvert::SetRmtParms", [&] { return fillRequest(area, requestType, recordName); });
}

int ImportConvert::GetObjectSize() {
    return guarded("ImportConvert::GetObjectSize", [&] { return objectSize(); });
}

int ImportConvert::SetLclParms() {
    // runOnce compares these same places after the call, so a change here must be matched there.
    const unsigned short picture[8] = {static_cast<unsigned short>(IMRmtParmSize),
                                       HLX_TOOL_PARAMETER_COUNT,
                                       0,
                                       HLX_TOOL_REQUEST_LENGTH,
                                       WVCC_USAGE_INPUT_OUTPUT,
                                       HLX_TOOL_REQUEST_LENGTH,
                                       static_cast<unsigned short>(IMDataBlockSize),
                                       WVCC_USAGE_OUTPUT};
    std::memcpy(IMParmPicture, picture, sizeof picture);
    return IMPO_OK;
}

namespace {

// A record reply handed to the caller in a block of its own (malloc), for the
// exported `function`.
int handOver(const char* function, const char* recordName, bool fields, unsigned char** block, int32_t* size) {
    return guarded(function, [&] {
        std::vector<unsigned char> reply;
        const int code = fetchRecord(hostReply, padded(recordName, 10), fields, reply);
        if (code != IMPO_OK) return code;
        // The copy comes from malloc because FreeBlock releases it with free.
        auto* copy = static_cast<unsigned char*>(std::malloc(reply.size()));
        if (!copy) return IMPO_RC_NO_MEMORY;
        std::memcpy(copy, reply.data(), reply.size());
        // The caller owns the copy, and listing it lets handedOutView bound pointers into it.
        // Without a `block` to receive it the copy is freed, and the caller learns only the size.
        if (block) {
            *block = copy;
            handedOut().emplace(copy, reply.size());
        } else {
            std::free(copy);
        }
        if (size) *size = static_cast<int32_t>(reply.size());
        return IMPO_OK;
    });
}

}  // namespace

int ImportConvert::GetOneRecord(const char* recordName, unsigned char** block, int32_t* size) {
    return handOver("ImportConvert::GetOneRecord", recordName, false, block, size);
}

int ImportConvert::GetOneRecordField(const char* recordName, unsigned char** block, int32_t* size) {
    return handOver("ImportConvert::GetOneRecordField", recordName, true, block, size);
}

void ImportConvert::FreeBlock(unsigned char* block) {
    // Taken off the list before the memory is freed, so handedOutView no longer accepts the
    // address. Null is harmless: nothing is erased or freed.
    handedOut().erase(block);
    std::free(block);
}
