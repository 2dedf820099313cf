#include "tool_request.h"

#include "tool_program_run.h"

#include <algorithm>
#include <cstring>

#include "hlx/tool_programs.h"
#include "hlx4hapi.h"
#include "hlx4recl.h"
#include "hlx4wvc9.h"
#include "host_integers.h"
#include "recl_return_codes.h"
#include "recl_state.h"
#include "reply_frame.h"
#include "tool_program_run.h"

namespace hlx::recl {

namespace {

constexpr int kTuneRun = 4;
// The most a reply in the user space may hold: the size of a cache file
// that is still read.
constexpr std::int32_t kSpaceReplyMax = 10'000'000;

// Host names arrive blank-padded; a text of blanks alone becomes empty, which isHostName then
// refuses.
std::string trimmed(const std::string& text) {
    const auto end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// The data block size for an object size: a tenth of it, with the floor
// for sizes of 0 or tiny ones, never more than the largest block.
std::int32_t firstBlockSize(std::int32_t objectSize) {
    // A failed size query passes 0 and ends up at the floor. Where neither floor nor cap applies,
    // an object of 50,000 bytes gets 5,000 here and 50,000 from fullBlockSize.
    const std::int32_t size = std::max(objectSize, static_cast<std::int32_t>(HLX_TOOL_OBJECT_SIZE_FLOOR));
    return std::min(size / 10, static_cast<std::int32_t>(HLX_TOOL_DATA_BLOCK_MAX));
}
std::int32_t fullBlockSize(std::int32_t objectSize) {
    const std::int32_t size = std::max(objectSize, static_cast<std::int32_t>(HLX_TOOL_OBJECT_SIZE_FLOOR));
    return std::min(size, static_cast<std::int32_t>(HLX_TOOL_DATA_BLOCK_MAX));
}

// The copy of a file into the job's QTEMP. The names are checked host names,
// so the command holds nothing but them.
int copyIntoQtemp(const std::string& server, const std::string& file, const std::string& library) {
    // Blanks and parentheses cannot pass this check, so neither name can add a parameter to the
    // command below.
    if (!isHostName(file) || !isHostName(library, {"*LIBL", "*CURLIB"})) return HAPI_RC_BAD_NAME;
    const std::string command = "CRTDUPOBJ OBJ(" + file + ") FROMLIB(" + library +
                                ") OBJTYPE(*FILE) TOLIB(QTEMP) DATA(*YES)";
    unsigned char area[kMessageAreaSize];
    resetMessageArea(area);
    apiRtnCode = WVCC_Run_Host_Cmd(server.c_str(), command.c_str(), area);
    // A copy left in QTEMP by an earlier request of the job serves as well.
    if (apiRtnCode != 0 && std::memcmp(area + kMessageIdOffset, "CPF2112", 7) == 0) return kOk;
    return runCode(apiRtnCode, area);
}

// The whole reply from the user space of status 10.
int readReplySpace(std::vector<unsigned char>& reply) {
    error_code errorCode{};
    errorCode.bytesProvided = sizeof errorCode;
    unsigned char head[HLX_LIST_HEADER_LENGTH];
    // The header is read first because it tells how many bytes of the space are in use.
    int code = QUSRTVUS(HLX_TOOL_REPLY_SPACE, 1, HLX_LIST_HEADER_LENGTH, head, &errorCode);
    if (code != kOk) return code;
    const std::int32_t used = readBig32(head + HLX_LIST_SPACE_USED);
    // Checked before the allocation: the count comes from the host, and a negative or huge one
    // must not size the vector.
    if (used < HLX_LIST_HEADER_LENGTH || used > kSpaceReplyMax) return kBadReply;
    reply.assign(static_cast<std::size_t>(used), 0);
    // Offsets in `reply` count from 0, positions in a user space from 1, hence start + 1. The last
    // read is shortened to what is left.
    for (std::int32_t start = 0; start < used; start += HLX_TOOL_SPACE_READ_MAX) {
        const std::int32_t length = std::min<std::int32_t>(HLX_TOOL_SPACE_READ_MAX, used - start);
        code = QUSRTVUS(HLX_TOOL_REPLY_SPACE, start + 1, length, reply.data() + start, &errorCode);
        if (code != kOk) return code;
    }
    return kOk;
}

}  // namespace

// A special value must match exactly and skips the other rules. Otherwise 1 to 10 characters are
// allowed and the first may not be a digit: QRPGLESRC passes, 1FILE and lower-case names do not.
bool isHostName(const std::string& name, std::initializer_list<const char*> specials) {
    for (const char* special : specials)
        if (name == special) return true;
    if (name.empty() || name.size() > 10) return false;
    auto first = [](char c) { return (c >= 'A' && c <= 'Z') || c == '$' || c == '#' || c == '@'; };
    auto other = [&](char c) { return first(c) || (c >= '0' && c <= '9') || c == '_' || c == '.'; };
    if (!first(name[0])) return false;
    return std::all_of(name.begin() + 1, name.end(), other);
}

// `ccsid` is changed only on success, while apiRtnCode keeps the raw code of the call either way.
int hostCcsid(std::uint16_t& ccsid) {
    U2 value = 0;
    apiRtnCode = WVCC_Get_Server_CCSID(currentServer().c_str(), &value);
    if (apiRtnCode != 0) return communicationCode(apiRtnCode);
    ccsid = value;
    noteConversionCcsids(value);
    return kOk;
}

int runToolRequest(const ToolRequest& request, bool cacheMissing, ToolReply& reply) {
    const std::string server = currentServer();
    int code = hostCcsid(reply.hostCcsid);
    if (code != kOk) {
        ResetLIBL(HLX_TOOL_PRODUCT_LIBRARY, code);
        return cacheMissing ? kNoCacheNoHost : code;
    }
    std::int32_t objectSize = 0;
    if (GetObjectSize(request.file.c_str(), request.library.c_str(), &objectSize) != kOk) objectSize = 0;
    std::int32_t dataSize = firstBlockSize(objectSize);

    code = AddProdLibraryList(HLX_TOOL_PRODUCT_LIBRARY, 1, nullptr, nullptr);
    if (code != kOk) return code;

    const std::string program = std::string("*LIBL/") + request.program;
    std::string library = request.library;
    bool copied = false, enlarged = false;
    std::vector<unsigned char> area;
    for (;;) {
        const std::size_t blockSize = static_cast<std::size_t>(dataSize);
        area.assign(HLX_TOOL_REQUEST_LENGTH + blockSize, 0);
        code = SetRmtParms(area.data(), request.type, dataSize, objectSize, request.format.c_str(), library.c_str(),
                           request.file.c_str(), request.location.c_str(), request.optionChar.c_str(), 0,
                           request.option.c_str(), reply.hostCcsid);
        if (code != kOk) return code;
        HapiBeep(kTuneRun, 0);
        code = runToolProgram(program, area, WVCC_USAGE_OUTPUT);
        if (code != kOk) return code;
        const unsigned char* block = area.data() + HLX_TOOL_REQUEST_LENGTH;
        int status = readBig16(area.data() + HLX_TOOL_REQ_STATUS);
        reply.textCcsid = readBig16(area.data() + HLX_TOOL_REQ_TEXT_CCSID);
        if (status == HLX_TOOL_STATUS_INCOMPLETE && readBig16(block + HLX_LIST_USER_AREA) == 0)
            status = HLX_TOOL_STATUS_NOTHING_LISTED;

        if (status == HLX_TOOL_STATUS_COPY_TO_QTEMP && !copied && trimmed(library) != "QTEMP") {
            code = copyIntoQtemp(server, trimmed(request.file), trimmed(library));
            if (code != kOk) {
                ResetLIBL(HLX_TOOL_PRODUCT_LIBRARY, code);
                return code;
            }
            library = "QTEMP";
            copied = true;
            continue;
        }
        if (status == HLX_TOOL_STATUS_BLOCK_TOO_SMALL || status == HLX_TOOL_STATUS_INCOMPLETE) {
            // One repeat with the block of the full object size; a list is
            // never handed on cut short.
            if (enlarged || fullBlockSize(objectSize) <= dataSize)
                return statusCode(HLX_TOOL_STATUS_INCOMPLETE);
            dataSize = fullBlockSize(objectSize);
            enlarged = true;
            continue;
        }
        if (status == HLX_TOOL_STATUS_IN_USER_SPACE && request.mayUseSpace) {
            code = readReplySpace(reply.data);
            error_code ignored{};
            ignored.bytesProvided = sizeof ignored;
            QUSDLTUS(HLX_TOOL_REPLY_SPACE, &ignored);
            if (code != kOk) return code;
        } else if (status == HLX_TOOL_STATUS_OK) {
            reply.data.assign(block, block + blockSize);
        } else {
            return statusCode(status);
        }
        ListFrame frame;
        if (!readFrame(reply.data.data(), reply.data.size(), ByteOrder::kHost, request.minEntrySize, frame))
            return kBadReply;
        reply.data.resize(frame.used);
        return kOk;
    }
}

}  // namespace hlx::recl

extern "C" {

using namespace hlx::recl;

namespace {
// The blank in EBCDIC; the workstation's is 0x20.
constexpr unsigned char kHostBlank = 0x40;

// A blank-padded field of the request block, converted to the host CCSID.
int putText(unsigned char* block, std::size_t at, std::size_t length, const char* text, const char* defaultText,
            int ccsid) {
    // Starting from blanks gives the padding: QGPL in a field of 10 is followed by 6 blanks, and a
    // null text leaves the field blank. A longer text is cut at `length`, and strnlen reads no
    // further than that.
    std::string field(length, ' ');
    if (text) field.replace(0, strnlen(text, length), text, strnlen(text, length));
    if (defaultText && field.find_first_not_of(' ') == std::string::npos)
        field.replace(0, std::strlen(defaultText), defaultText);
    // Copies exactly `length` bytes without a terminator, so the neighbouring fields stay
    // untouched.
    std::memcpy(block + at, field.data(), length);
    // CCSID 0 leaves the field in workstation characters.
    if (ccsid == 0) return kOk;
    // A blank field is the host's blanks whatever the text conversion makes of it.
    if (field.find_first_not_of(' ') == std::string::npos) {
        std::memset(block + at, kHostBlank, length);
        return kOk;
    }
    apiRtnCode = WVCR_Convert_BPString_To_Ccsid(reinterpret_cast<char*>(block + at), static_cast<int>(length),
                                                static_cast<U2>(ccsid));
    return apiRtnCode == 0 ? kOk : communicationCode(apiRtnCode);
}
}  // namespace

HLX4RECL_API int SetRmtParms(unsigned char* requestBlock, int requestType, int32_t dataSize, int32_t objectSize,
                             const char* format, const char* library, const char* file, const char* location,
                             const char* optionChar, int32_t optionInt, const char* option, int hostCcsid) {
    return guarded(__func__, [&] {
        if (!requestBlock) return kFailed;
        unsigned char* b = requestBlock;
        std::memset(b, 0, HLX_TOOL_REQUEST_LENGTH);
        writeBig16(b + HLX_TOOL_REQ_TYPE, static_cast<std::uint16_t>(requestType));
        writeBig32(b + HLX_TOOL_REQ_DATA_SIZE, dataSize);
        writeBig32(b + HLX_TOOL_REQ_OBJECT_SIZE, objectSize);
        writeBig32(b + HLX_TOOL_REQ_OPTION_INT, optionInt);
        const struct {
            std::size_t at, length;
            const char* text;
            const char* defaultText;
        } fields[] = {
            {HLX_TOOL_REQ_INTERFACE, 4, HLX_TOOL_INTERFACE_LEVEL, nullptr},
            {HLX_TOOL_REQ_FORMAT, 10, format, nullptr},
            {HLX_TOOL_REQ_LIBRARY, 10, library, nullptr},
            {HLX_TOOL_REQ_FILE, 10, file, nullptr},
            {HLX_TOOL_REQ_LOCATION, 10, location, HLX_TOOL_DEFAULT_LOCATION},
            {HLX_TOOL_REQ_OPTION_CHAR, 1, optionChar, "0"},
            {HLX_TOOL_REQ_OPTION, 10, option, HLX_TOOL_DEFAULT_OPTION},
        };
        for (const auto& f : fields) {
            const int code = putText(b, f.at, f.length, f.text, f.defaultText, hostCcsid);
            if (code != kOk) return code;
        }
        return kOk;
    });
}

}  // extern "C"
