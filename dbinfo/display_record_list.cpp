// The record list of a display file from QVDEDSPF: subfiles paired with
// their window or pull-down control records, nameless entries left out
// (FVDCLIST, DSPFRecordList, and FilterListType for a list at hand).
#include <cstring>
#include <string>

#include "field_list.h"
#include "hlx/tool_display_replies.h"
#include "hlx4hapi.h"
#include "hlx4recl.h"
#include "list_block.h"
#include "recl_return_codes.h"
#include "recl_state.h"
#include "reply_frame.h"
#include "tool_request.h"

namespace hlx::recl {
namespace {

constexpr std::size_t kEntry = HLX_QVDEDSPF_LIST_ENTRY_SIZE;
constexpr std::size_t kType = HLX_QVDEDSPF_LIST_TYPE;

// Subfiles marked by their control records, entries without a name left out.
std::string filterListType(std::string entries) {
    const std::size_t count = entries.size() / kEntry;
    for (std::size_t i = 0; i + 1 < count; ++i) {
        char& type = entries[i * kEntry + kType];
        char& next = entries[(i + 1) * kEntry + kType];
        if (type != HLX_QVDEDSPF_TYPE_SUBFILE) continue;
        if (next == HLX_QVDEDSPF_TYPE_WINDOW) type = 'X', next = HLX_QVDEDSPF_TYPE_CONTROL;
        else if (next == HLX_QVDEDSPF_TYPE_PULLDOWN) type = 'Q', next = HLX_QVDEDSPF_TYPE_CONTROL;
    }
    std::string list;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string entry = entries.substr(i * kEntry, kEntry);
        if (entry[0] == '*' || entry.find_first_not_of(' ', 0) >= 10) continue;
        list += entry;
    }
    return list;
}

int recordList(const char* file, const char* library, std::string& list) {
    ToolRequest request;
    request.program = HLX_TOOL_QVDEDSPF;
    request.type = HLX_QVDEDSPF_RECORD_LIST;
    request.file = file ? file : "";
    request.library = library ? library : "";
    request.minEntrySize = kEntry;
    ToolReply reply;
    const int code = runToolRequest(request, false, reply);
    error_code ignored{};
    ignored.bytesProvided = sizeof ignored;
    QUSDLTUS(HLX_TOOL_DSPF_WORK_SPACE, &ignored);
    if (code != kOk) return code;
    ListFrame frame;
    if (!readFrame(reply.data.data(), reply.data.size(), ByteOrder::kHost, kEntry, frame)) return kBadReply;
    // The entries as 11 characters each, converted from the file's CCSID.
    std::string entries;
    for (std::size_t i = 0; i < frame.count; ++i) {
        unsigned char entry[kEntry];
        std::memcpy(entry, reply.data.data() + frame.dataOffset + i * frame.entrySize, kEntry);
        textFromHost(entry, kEntry, static_cast<std::uint16_t>(reply.textCcsid), reply.hostCcsid);
        entries.append(reinterpret_cast<const char*>(entry), kEntry);
    }
    list = filterListType(std::move(entries));
    return kOk;
}

}  // namespace
}  // namespace hlx::recl

extern "C" {

using namespace hlx::recl;

HLX4RECL_API int FVDCLIST(const char* file, const char* library, char** recordList) {
    return guarded(__func__, [&] {
        std::string list;
        const int code = hlx::recl::recordList(file, library, list);
        if (code != kOk || !recordList) return code;
        return storeText(recordList, list);
    });
}

HLX4RECL_API int DSPFRecordList(const char* file, const char* library, HapiListBlock* recordList) {
    return guarded(__func__, [&] {
        const bool blank = !library || std::string(library).find_first_not_of(' ') == std::string::npos;
        std::string list;
        const int code = hlx::recl::recordList(file, blank ? "QGPL" : library, list);
        if (code != kOk) return code;
        return fillListBlock(recordList, list, kEntry);
    });
}

HLX4RECL_API int FilterListType(char** listText, const HapiListBlock* recordList) {
    return guarded(__func__, [&] {
        if (!listText || !recordList || recordList->bytesCopied < 0 ||
            recordList->bytesCopied > recordList->size - static_cast<std::int32_t>(sizeof(HapiListBlock)))
            return kFailed;
        const std::string entries(HAPI_LIST_TEXT(recordList), static_cast<std::size_t>(recordList->bytesCopied));
        return storeText(listText, filterListType(entries.substr(0, entries.size() - entries.size() % kEntry)));
    });
}

}  // extern "C"
