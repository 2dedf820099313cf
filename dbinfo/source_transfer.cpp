// Save and restore of source members (QVDESaveAsciiFile, QVDESaveBinFile,
// QVDERestoreAsciiFile, QVDERestoreBinFile) and the record length of a
// member (GetRecordLength), over the host program QVDESAPI.
//
// A save reads and converts the whole workstation file before the first
// block leaves, so that a file that cannot be read or converted leaves the
// member as it was. A restore writes a new file beside the workstation file
// and puts it in place only when the whole member has arrived and been
// converted (workstation_file.h); a failure anywhere leaves the old file
// byte for byte. The text forms are those of source_text.h.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "hlx/source_transfer.h"
#include "hlx4hapi.h"
#include "hlx4recl.h"
#include "hlx4wvc9.h"
#include "platform/file_system.h"
#include "platform/win_errors.h"
#include "recl_return_codes.h"
#include "recl_state.h"
#include "source_program.h"
#include "source_text.h"
#include "tool_request.h"
#include "workstation_file.h"

namespace hlx::recl {

namespace {

namespace st = sourcetransfer;

constexpr int kTuneRestored = 1, kTuneSaved = 2;
constexpr std::size_t kSaveBlock = toolrequest::kLargestDataBlock;
constexpr std::size_t kReadChunk = 64 * 1024;
// A binary block: whole records in the largest block less 10 bytes (room
// for the end byte), or when not even one fits the block less 9.
constexpr std::size_t kBinaryRoom = kSaveBlock - 10;
constexpr std::int32_t kUnknownRecordLengthLast = 144;
constexpr int kFileTooLarge = 223;  // ERROR_FILE_TOO_LARGE

enum class Kind { kText, kBinary };

struct Transfer {
    MemberName name;
    std::string path;
    std::uint32_t attributes = 0, creation = 0, access = 0;
    std::string option;
    std::uint32_t flags = 0;
    std::string cachePath;  // with RECL_USE_CACHE
    bool txc = false;       // a text restore into a TXC file
    std::uint16_t ccsid = 0;
};

int prepare(const char* library, const char* file, const char* member, const char* path, std::uint32_t attributes,
            std::uint32_t creation, std::uint32_t access, const char* option, std::uint32_t flags, bool restore,
            Transfer& t) {
    int code = checkMemberName(library, file, member, t.name);
    if (code != kOk) return code;
    if (!path || !*path) return SetDosRC(platform::kWinInvalidName);
    t.path = path;
    t.attributes = attributes ? attributes : kNormalAttributes;
    t.creation = creation ? creation : (restore ? kCreateAlways : kOpenExisting);
    t.access = access ? access : (restore ? kGenericRead | kGenericWrite : kGenericRead);
    t.option = option ? option : "";
    t.flags = flags;
    t.txc = restore && isTxcPath(t.path);
    const std::string server = currentServer();
    if (flags & RECL_USE_CACHE) {
        char cache[HAPI_CACHE_PATH_MAX];
        code = BuildCacheDirName(cache, server.c_str(), t.name.library.c_str(), t.name.file.c_str(),
                                 t.name.member.c_str(), nullptr, "COPY.SRV");
        if (code != kOk) return code;
        t.cachePath = cache;
    }
    return kOk;
}

bool hasCachedCopy(const Transfer& t) {
    struct stat st {};
    return !t.cachePath.empty() && !(t.flags & RECL_REFRESH) && ::lstat(t.cachePath.c_str(), &st) == 0 &&
           S_ISREG(st.st_mode);
}

// After a transfer that succeeded: the cached copy becomes the workstation
// file (a copy that cannot be written is not the transfer's failure).
void refreshCachedCopy(const Transfer& t) {
    if (t.cachePath.empty()) return;
    if (CreateCacheDir(ReclServerName, t.name.library.c_str(), t.name.file.c_str(), t.name.member.c_str(),
                       nullptr) != kOk)
        return;
    AnyCopy(t.path, t.cachePath, false);
}

// The host CCSID and DAZAR on the job's library list.
int startHost(Transfer& t) {
    int code = hostCcsid(t.ccsid);
    if (code != kOk) {
        ResetLIBL(HLX_TOOL_PRODUCT_LIBRARY, code);
        return code;
    }
    return AddProdLibraryList(HLX_TOOL_PRODUCT_LIBRARY, 1, nullptr, nullptr);
}

// The whole workstation file of a save. It is only read: the dispositions
// that would create or empty it are not taken.
int readWorkstationFile(const Transfer& t, std::string& content, std::uint64_t& size) {
    if (t.creation != kOpenExisting && t.creation != kOpenAlways) return SetDosRC(platform::kWinInvalidParameter);
    int fd = -1;
    int code = AnyOpen(&fd, t.path, t.attributes, t.creation, kGenericRead, 1, 0);
    if (code != kOk) return code;
    struct stat st {};
    if (::fstat(fd, &st) != 0) code = SetDosRC(platform::winErrorFromErrno(errno));
    else if (static_cast<std::uint64_t>(st.st_size) > kLargestFile) code = SetDosRC(kFileTooLarge);
    if (code != kOk) {
        anyClose(fd);
        return code;
    }
    content.clear();
    content.reserve(static_cast<std::uint64_t>(st.st_size));
    std::string chunk(kReadChunk, '\0');
    for (;;) {
        std::size_t n = 0;
        code = AnyRead(fd, chunk.data(), chunk.size(), &n);
        if (code != kOk || n == 0) break;
        if (content.size() + n > kLargestFile) {
            code = SetDosRC(kFileTooLarge);
            break;
        }
        content.append(chunk, 0, n);
    }
    anyClose(fd);
    // The size sent is that of what was read: a binary save ends on the host
    // when that many bytes have come.
    size = content.size();
    return code;
}

// The result of a block's status that ends the transfer.
int endingStatus(const SourceProgram& program, int status) {
    return status == st::kEndedWithMessage ? program.messageResult() : statusCode(status);
}

int finishHostFailure(int code) {
    ResetLIBL(HLX_TOOL_PRODUCT_LIBRARY, code);
    return code;
}

// ---- Saves ----------------------------------------------------------------------

int hostText(const std::string& content, std::uint16_t ccsid, HostTextBlocks& blocks) {
    LineSplitter splitter;
    std::vector<std::string> lines;
    std::string host;
    auto add = [&](const std::string& line) {
        const int code = toHost(line, ccsid, host);
        if (code != 0) return communicationCode(code);
        blocks.addRecord(host);
        return kOk;
    };
    for (std::size_t at = 0; at < content.size(); at += kReadChunk) {
        lines.clear();
        splitter.feed(std::string_view(content).substr(at, kReadChunk), lines);
        for (const std::string& line : lines)
            if (const int code = add(line); code != kOk) return code;
    }
    if (const int code = add(splitter.finish()); code != kOk) return code;
    blocks.end();
    return kOk;
}

// Sends the blocks; statuses 0 and 3043 go on, 3003 too when asked for.
int sendBlocks(SourceProgram& program, std::vector<SourceProgram::Block>& blocks, bool reportCut) {
    bool cut = false;
    for (const SourceProgram::Block& block : blocks) {
        int status = 0;
        const int code = program.run(block, &status);
        if (code != kOk) return code;
        if (status == st::kLineTruncated && reportCut) {
            cut = true;
            continue;
        }
        if (status == st::kDone || status == 3043) continue;
        return finishHostFailure(endingStatus(program, status));
    }
    HapiBeep(kTuneSaved, 0);
    return cut ? static_cast<int>(st::kLineTruncated) : kOk;
}

// The blocks of a text save.
int textBlocks(const Transfer& t, const std::string& content, std::uint64_t size,
               std::vector<SourceProgram::Block>& blocks) {
    HostTextBlocks text;
    const int code = hostText(content, t.ccsid, text);
    if (code != kOk) return code;
    const bool reportCut = (t.flags & RECL_CUT_LONG_LINES) != 0;
    while (text.pending() > 0) {
        SourceProgram::Block b;
        b.type = blocks.empty() ? st::kTextSaveFirst : st::kTextSaveNext;
        b.data = text.take(kSaveBlock);
        b.objectSize = static_cast<std::uint32_t>(size);
        b.optionChar = reportCut ? std::string(1, st::kTruncateLines) : "0";
        b.option = t.option;
        blocks.push_back(std::move(b));
    }
    return kOk;
}

// The member's record length less the sequence number and date: 0 or a code.
int askRecordLength(SourceProgram& program, std::int32_t& length) {
    SourceProgram::Block b;
    b.type = st::kRecordLength;
    b.data.assign(st::kRecordLengthBlock, '\0');
    int status = 0;
    const int code = program.run(b, &status);
    if (code != kOk) return code;
    if (status != st::kDone) return finishHostFailure(endingStatus(program, status));
    length = program.recordLength();
    return length < 0 ? kBadReply : kOk;
}

// The blocks of a binary save: whole records of the member's length.
int binaryBlocks(SourceProgram& program, const std::string& content, std::uint64_t size,
                 std::vector<SourceProgram::Block>& blocks) {
    std::int32_t recordLength = 0;
    int code = askRecordLength(program, recordLength);
    if (code != kOk) return code;
    if (recordLength == 0) {
        // A file without a record length is given one first.
        SourceProgram::Block prepare;
        prepare.type = st::kBinarySaveFirst;
        prepare.recordLength = static_cast<std::int32_t>(st::kPrepareRecordLength);
        int status = 0;
        code = program.run(prepare, &status);
        if (code != kOk) return code;
        if (status != st::kDone) return finishHostFailure(endingStatus(program, status));
        code = askRecordLength(program, recordLength);
        if (code != kOk) return code;
        if (recordLength == 0) recordLength = kUnknownRecordLengthLast;
    }
    const auto record = static_cast<std::size_t>(recordLength);
    const std::size_t chunk = record <= kBinaryRoom ? kBinaryRoom / record * record : kSaveBlock - 9;
    for (std::size_t at = 0;; at += chunk) {
        SourceProgram::Block b;
        b.type = blocks.empty() ? st::kBinarySaveFirst : st::kBinarySaveNext;
        b.data = content.substr(at, chunk);
        b.objectSize = static_cast<std::uint32_t>(size);
        b.recordLength = recordLength;
        const bool last = b.data.size() < chunk;
        if (last) b.data.push_back(static_cast<char>(st::kEndByte));
        blocks.push_back(std::move(b));
        if (last) break;
    }
    return kOk;
}

int save(Transfer& t, Kind kind) {
    std::string content;
    std::uint64_t size = 0;
    int code = readWorkstationFile(t, content, size);
    if (code == kOk) code = startHost(t);
    if (code != kOk) return code;
    SourceProgram program(t.name, t.ccsid);
    std::vector<SourceProgram::Block> blocks;
    code = kind == Kind::kText ? textBlocks(t, content, size, blocks) : binaryBlocks(program, content, size, blocks);
    if (code != kOk) return code;
    std::string().swap(content);
    code = sendBlocks(program, blocks, kind == Kind::kText && (t.flags & RECL_CUT_LONG_LINES) != 0);
    if (code == kOk) refreshCachedCopy(t);
    return code;
}

// ---- Restores -------------------------------------------------------------------

bool acceptsLoss(const Transfer& t) { return (t.flags & (RECL_ACCEPT_LOSS | RECL_ACCEPT_LOSS_TOO)) != 0; }

// The lines of one text block, each record converted on its own.
int textLines(const std::string& block, const Transfer& t, bool& first, bool& lost, std::string& out) {
    out.clear();
    std::string line;
    for (std::string_view record : splitRecords(block)) {
        int code = fromHost(record, t.ccsid, line);
        if (code == WVCR_CONVERT_NOT_CONVERTED && acceptsLoss(t)) {
            code = fromHostWithSubstitutes(record, t.ccsid, line);
            lost = true;
        }
        if (code != 0) return communicationCode(code);
        if (t.txc) markTxcLineEnd(line);
        if (!first) out.push_back('\n');
        first = false;
        out += line;
    }
    return kOk;
}

int restore(Transfer& t, Kind kind) {
    if (hasCachedCopy(t)) return copyReplacing(t.cachePath, t.path, t.creation);
    ReplacingFile out;
    int code = out.begin(t.path, t.creation);
    if (code != kOk) return code;
    code = startHost(t);
    if (code != kOk) return code;
    SourceProgram program(t.name, t.ccsid);
    const bool text = kind == Kind::kText;
    SourceProgram::Block b;
    b.type = text ? st::kTextRestoreFirst : st::kBinaryRestoreFirst;
    b.room = text ? st::kTextRestoreBlock : st::kBinaryRestoreBlock;
    bool first = true, lost = false;
    std::string data, bytes;
    for (;;) {
        int status = 0;
        code = program.run(b, &status);
        if (code != kOk) return code;
        if (status != st::kDone && status != st::kMoreFollows && status != 3043 && status != 3102)
            return finishHostFailure(endingStatus(program, status));
        code = program.returned(data);
        // A block followed by more holds at least one byte of the member:
        // an empty one would never end.
        if (code == kOk && status == st::kMoreFollows && data.empty()) code = kBadReply;
        if (code != kOk) return code;
        if (text) {
            code = textLines(data, t, first, lost, bytes);
            if (code != kOk) return finishHostFailure(code);
        } else {
            bytes.swap(data);
        }
        code = NotEnoughDiskSpace(t.path, bytes.size());
        if (code == kOk) code = out.write(bytes.data(), bytes.size());
        if (code != kOk) return code;
        if (status != st::kMoreFollows) break;
        b.type = text ? st::kTextRestoreNext : st::kBinaryRestoreNext;
    }
    code = out.commit();
    if (code != kOk) return code;
    HapiBeep(kTuneRestored, 0);
    if (lost) return RECL_RC_CONVERSION;
    refreshCachedCopy(t);
    return kOk;
}

// `function`: the exported function it runs for.
int transfer(const char* function, const char* library, const char* file, const char* member, const char* path,
             std::uint32_t attributes, std::uint32_t creation, std::uint32_t access, const char* option,
             std::uint32_t flags, bool isRestore, Kind kind) {
    return guarded(function, [&] {
        Transfer t;
        const int code =
            prepare(library, file, member, path, attributes, creation, access, option, flags, isRestore, t);
        if (code != kOk) return code;
        if (isRestore) return restore(t, kind);
        return save(t, kind);
    });
}

}  // namespace

}  // namespace hlx::recl

extern "C" {

using namespace hlx::recl;

// The member text is accepted and not sent: the host program has no place for it.
HLX4RECL_API int QVDESaveAsciiFile(const char* library, const char* file, const char* member, const char* path,
                                   const char* /*memberText*/, uint32_t attributes, uint32_t creation,
                                   uint32_t access, const char* option, uint32_t flags) {
    return transfer(__func__, library, file, member, path, attributes, creation, access, option, flags, false, Kind::kText);
}

HLX4RECL_API int QVDESaveBinFile(const char* library, const char* file, const char* member, const char* path,
                                 const char* /*memberText*/, uint32_t attributes, uint32_t creation, uint32_t access,
                                 const char* option, uint32_t flags) {
    return transfer(__func__, library, file, member, path, attributes, creation, access, option, flags, false, Kind::kBinary);
}

HLX4RECL_API int QVDERestoreAsciiFile(const char* library, const char* file, const char* member, const char* path,
                                      const char* /*memberText*/, uint32_t attributes, uint32_t creation,
                                      uint32_t access, const char* option, uint32_t flags) {
    return transfer(__func__, library, file, member, path, attributes, creation, access, option, flags, true, Kind::kText);
}

HLX4RECL_API int QVDERestoreBinFile(const char* library, const char* file, const char* member, const char* path,
                                    const char* /*memberText*/, uint32_t attributes, uint32_t creation,
                                    uint32_t access, const char* option, uint32_t flags) {
    return transfer(__func__, library, file, member, path, attributes, creation, access, option, flags, true, Kind::kBinary);
}

HLX4RECL_API int GetRecordLength(int32_t* length, const char* library, const char* file, const char* member) {
    return guarded(__func__, [&] {
        if (!length) return kFailed;
        *length = 0;
        MemberName name;
        int code = checkMemberName(library, file, member, name);
        if (code != kOk) return code;
        currentServer();
        Transfer t;
        code = startHost(t);
        if (code != kOk) return code;
        SourceProgram program(name, t.ccsid);
        std::int32_t value = 0;
        code = askRecordLength(program, value);
        if (code == kOk) *length = value;
        return code;
    });
}

}  // extern "C"
