// QVDEPRJL: the projects, groups of a project and parts of a group of the
// host's application development manager, through ZIZI/QVDEPAPI
// (hlx/project_lists.h). Every failure is a non-zero code and leaves the
// caller's list block empty: a list is never the one of an earlier call.
#include <cstddef>
#include <algorithm>
#include <cstring>

#include "hlx/project_lists.h"
#include "hlx4hapi.h"
#include "hlx4recl.h"
#include "hlx4wvc9.h"
#include "host_integers.h"
#include "list_block.h"
#include "recl_return_codes.h"
#include "recl_state.h"
#include "tool_program_run.h"
#include "tool_request.h"

namespace hlx::recl {

namespace {

namespace pl = projectlists;

constexpr std::size_t kRequest = HLX_TOOL_REQUEST_LENGTH;
constexpr std::size_t kDataBlock = pl::kDataBlock;
constexpr int kTuneRun = 4, kTuneOtherLevel = 11;
constexpr int kOtherLevel = 19;
constexpr std::size_t kLongName = toolrequest::kLongNameLength;

// A character parameter as its blank-padded field (never cut silently: a
// longer value is refused).
bool field(const char* value, const char* defaultText, std::size_t width, std::string& out) {
    // A null pointer counts as empty. Trailing blanks are dropped before the width is checked, so
    // eleven characters ending in a blank still fit a width of 10, while leading blanks stay and
    // count.
    std::string text = value ? value : "";
    const auto end = text.find_last_not_of(' ');
    text = end == std::string::npos ? std::string() : text.substr(0, end + 1);
    if (text.empty()) text = defaultText;
    if (text.size() > width) return false;
    out = text + std::string(width - text.size(), ' ');
    return true;
}

std::string trimmedText(std::string text) {
    const auto end = text.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

// The parameters after field() has checked them: each is blank-padded to its full width, so
// comparisons with literals go through trimmedText first.
struct ListRequest {
    std::string project, group, format, type, filter, partOption, authority;
};

// A blank-padded field converted into the request block.
int put(unsigned char* block, std::size_t at, const std::string& text, std::uint16_t ccsid) {
    std::memcpy(block + at, text.data(), text.size());
    // Blanks need no conversion: 0x40 is the EBCDIC blank, so a blank name is filled in without
    // calling the conversion service.
    if (text.find_first_not_of(' ') == std::string::npos) {
        std::memset(block + at, 0x40, text.size());
        return kOk;
    }
    apiRtnCode = WVCR_Convert_BPString_To_Ccsid(reinterpret_cast<char*>(block + at), static_cast<int>(text.size()),
                                                ccsid);
    return apiRtnCode == 0 ? kOk : communicationCode(apiRtnCode);
}

void fillErrorInfo(ReclErrorInfo* info, const std::string& id, const std::string& text) {
    if (!info || info->bytesProvided < 8) return;
    const auto provided = static_cast<std::size_t>(info->bytesProvided);
    // The size the full message would need, whether or not it fits: a text of 40 characters gives
    // 56.
    info->bytesAvailable = static_cast<std::int32_t>(text.size() + 16);
    // Each text with its NUL, as far as the bytes provided hold them.
    auto copy = [&](std::size_t at, const std::string& value, std::size_t most) {
        if (provided <= at) return;
        // The test above keeps this subtraction from wrapping below zero, and the 1 is for the
        // NUL: a field at offset 16 with 20 bytes provided takes at most 3 characters.
        const std::size_t n = std::min(std::min(value.size(), most), provided - at - 1);
        char* to = reinterpret_cast<char*>(info) + at;
        std::memcpy(to, value.data(), n);
        to[n] = '\0';
    };
    copy(offsetof(ReclErrorInfo, messageId), id, 7);
    copy(offsetof(ReclErrorInfo, messageText), text, pl::kMessageTextLength);
}

void emptyList(HapiListBlock* list) {
    if (list) fillListBlock(list, std::string(), 0);
}

// Picks the request type and host file, sends one request through the tool program, checks the
// reply and passes the entries on as workstation text. The caller's list is filled in the last
// step alone, so an earlier return leaves it as QVDEPRJL emptied it.
int listProjects(const ListRequest& r, ReclErrorInfo* errorInfo, HapiListBlock* list) {
    std::uint16_t type = 0;
    std::string file;
    const std::string listType = trimmedText(r.type);
    if (listType == "*PRJ") {
        type = trimmedText(r.authority) == "*USE" ? pl::kUsableProjects : pl::kProjects;
        file = pl::kProjectFile;
    } else if (listType == "*GRP") {
        type = pl::kGroups;
        file = pl::kGroupFile;
    } else if (listType == "*PART") {
        type = pl::kParts;
        file = pl::kPartFile;
    } else {
        return RECL_RC_BAD_LIST_REQUEST;
    }
    // The filter is checked for every list type before the host is asked, though the request does
    // not carry it: it is applied below to the parts that come back.
    if (pl::filterKind(r.filter) == pl::FilterKind::kNotValid) return RECL_RC_BAD_LIST_REQUEST;
    const bool parts = type == pl::kParts;
    const std::size_t partEntry =
        trimmedText(r.format) == pl::kShortPartFormat ? pl::kShortPartEntry : pl::kLongPartEntry;

    std::uint16_t ccsid = 0;
    // Called for its side effect: it copies the current server's name into ReclServerName.
    currentServer();
    int code = hostCcsid(ccsid);
    if (code != kOk) {
        ResetLIBL(HLX_TOOL_PRODUCT_LIBRARY, code);
        return code;
    }
    // The program is called through *LIBL, so both libraries have to be in the library list before
    // the run.
    code = AddProdLibraryList(HLX_TOOL_PRODUCT_LIBRARY, 1, nullptr, nullptr);
    if (code == kOk) code = AddProdLibraryList(HLX_TOOL_PROJECT_LIBRARY, 2, nullptr, nullptr);
    if (code != kOk) return code;

    // One buffer holds the request block and the data block behind it. The pointers block and data
    // lead into it, so it must not be resized while they are in use.
    std::vector<unsigned char> area(kRequest + kDataBlock, 0);
    unsigned char* block = area.data();
    code = SetRmtParms(block, type, static_cast<std::int32_t>(kDataBlock), 0, file.c_str(), pl::kLibrary,
                       file.c_str(), nullptr, nullptr, 0, r.format.c_str(), ccsid);
    // Which names go along depends on the type: none for projects, the project for groups, and
    // project, group and part option for parts.
    if (code == kOk && (type == pl::kGroups || parts)) code = put(block, HLX_TOOL_REQ_LONG_NAME_1, r.project, ccsid);
    if (code == kOk && parts) code = put(block, HLX_TOOL_REQ_LONG_NAME_2, r.group, ccsid);
    if (code == kOk && parts) code = put(block, HLX_TOOL_REQ_FURTHER_NAME, r.partOption, ccsid);
    if (code != kOk) return code;

    HapiBeep(kTuneRun, 0);
    code = runToolProgram(std::string("*LIBL/") + pl::kProgram, area, WVCC_USAGE_INPUT_OUTPUT);
    if (code != kOk) return code;
    const unsigned char* data = block + kRequest;

    // The interface level "V..." stands at 68 also when the request failed.
    std::string level(reinterpret_cast<const char*>(data) + HLX_LIST_LEVEL, 4);
    WVCR_Convert_BPString_From_Ccsid(level.data(), 4, ccsid);
    // A reply of another level is turned away here, before its status or list fields are read.
    if (level[0] != 'V') {
        HapiBeep(kTuneOtherLevel, 0);
        return kOtherLevel;
    }
    const int status = readBig16(block + HLX_TOOL_REQ_STATUS);
    if (status != 0) {
        char id[8];
        // requestMessageCode converts copies of its own, so the block is still in host form when
        // the message text is taken from it below.
        code = status == HLX_TOOL_STATUS_ENDED_WITH_MESSAGE ? requestMessageCode(block, ccsid, id)
                                                            : statusCode(status);
        if (status != HLX_TOOL_STATUS_ENDED_WITH_MESSAGE) std::strcpy(id, "       ");
        std::string text(reinterpret_cast<const char*>(block) + HLX_TOOL_REQ_MESSAGE_DATA, pl::kMessageTextLength);
        WVCR_Convert_BPString_From_Ccsid(text.data(), static_cast<int>(text.size()), ccsid);
        fillErrorInfo(errorInfo, trimmedText(id), trimmedText(text));
        // Some messages map to 0, CPF9807 for one. The request has failed all the same, so the raw
        // status is returned in place of success.
        if (code == kOk) code = status;
        ResetLIBL(HLX_TOOL_PRODUCT_LIBRARY, code);
        return code;
    }

    // The list: count x entry length inside the data block.
    const std::int32_t offset = readBig32(data + HLX_LIST_DATA_OFFSET);
    const std::int32_t count = readBig32(data + HLX_LIST_ENTRY_COUNT);
    const std::int32_t entry = readBig32(data + HLX_LIST_ENTRY_SIZE);
    // The offset is tested against the block before it is subtracted, and the product is formed in
    // 64 bits so that two large 32-bit values cannot overflow. An entry length of 0 passes only
    // with a count of 0, which gives an empty list.
    if (offset < 0 || count < 0 || entry < 0 || (count > 0 && entry == 0) ||
        static_cast<std::size_t>(offset) > kDataBlock ||
        static_cast<std::uint64_t>(count) * static_cast<std::uint64_t>(entry) > kDataBlock - offset ||
        (parts && count > 0 && static_cast<std::size_t>(entry) != partEntry))
        return kBadReply;
    std::string text;
    const auto entryLength = static_cast<std::size_t>(entry);
    for (std::int32_t i = 0; i < count; ++i) {
        std::string one(reinterpret_cast<const char*>(data) + offset + i * entryLength, entryLength);
        apiRtnCode = WVCR_Convert_BPString_From_Ccsid(one.data(), static_cast<int>(one.size()), ccsid);
        if (apiRtnCode != 0) return communicationCode(apiRtnCode);
        if (parts && !pl::matchesFilter(one, r.filter)) continue;
        text += one;
    }
    if (errorInfo && errorInfo->bytesProvided >= 8) errorInfo->bytesAvailable = 0;
    // With no parts in the reply the host's entry length is unchecked, so the length that belongs
    // to the format is given instead.
    code = fillListBlock(list, text, parts ? partEntry : entryLength);
    return code;
}

}  // namespace

}  // namespace hlx::recl

extern "C" HLX4RECL_API int QVDEPRJL(const char* project, const char* group, const char* /*unused*/,
                                     const char* format, const char* listType, const char* filter,
                                     const char* partOption, const char* authority, ReclErrorInfo* errorInfo,
                                     HapiListBlock* list, void* /*notUsed*/) {
    using namespace hlx::recl;
    namespace pl = hlx::projectlists;
    return guarded(__func__, [&] {
        if (!list || list->size < static_cast<std::int32_t>(sizeof(HapiListBlock))) return kFailed;
        emptyList(list);
        ListRequest r;
        if (!field(project, "", kLongName, r.project) || !field(group, "", kLongName, r.group) ||
            !field(format, pl::kListFormat, 10, r.format) || !field(listType, "*PRJ", 10, r.type) ||
            !field(filter, "*ALL", kLongName, r.filter) ||
            !field(partOption, pl::kDefaultPartOption, 10, r.partOption) ||
            !field(authority, "*EXCLUDE", 10, r.authority))
            return RECL_RC_BAD_LIST_REQUEST;
        const int code = listProjects(r, errorInfo, list);
        if (code != kOk) emptyList(list);
        return code;
    });
}
