// Text lists made from list blocks the caller holds (GetRecordList,
// GetFieldList), and a field or key field reply the caller holds in host
// form made workstation form (XLATEFieldList, XLATEFieldKeyList).
#include <cstring>
#include <string>
#include <vector>

#include "field_list.h"
#include "hlx/tool_file_replies.h"
#include "hlx4recl.h"
#include "host_integers.h"
#include "list_block.h"
#include "recl_return_codes.h"
#include "recl_state.h"
#include "reply_frame.h"

namespace hlx::recl {
namespace {

constexpr std::size_t kNameLength = HLX_QVDEFILE_RECORD_FIELD_COUNT - HLX_QVDEFILE_RECORD_NAME;  // 10

// The list text of a list result block: the bytes it says were copied.
bool blockText(const HapiListBlock* block, std::string& text) {
    if (!block || block->bytesCopied < 0 ||
        block->bytesCopied > block->size - static_cast<std::int32_t>(sizeof(HapiListBlock)))
        return false;
    text.assign(HAPI_LIST_TEXT(block), static_cast<std::size_t>(block->bytesCopied));
    return true;
}

// The reply at `header` (host form, as long as its space-used word says)
// converted in place, and the list lines of its fields appended to *listText.
int translateReply(char** listText, unsigned char* header, int count, int ccsid) {
    if (!listText || !header || count < 0 || ccsid < 0 || ccsid > 65535) return kFailed;
    const std::int32_t used = readBig32(header + HLX_LIST_SPACE_USED);
    if (used < HLX_LIST_HEADER_LENGTH) return kBadReply;
    std::vector<unsigned char> reply(header, header + used);
    const int code = fieldListToWorkstation(reply, static_cast<std::uint16_t>(ccsid));
    if (code != kOk) return code;
    ListFrame frame;
    readFrame(reply.data(), reply.size(), ByteOrder::kNative, HLX_QVDEFILE_FIELD_ENTRY_SIZE, frame);
    if (frame.count != static_cast<std::size_t>(count)) return kBadReply;
    std::string lines = *listText ? *listText : "";
    for (std::size_t i = 0; i < frame.count; ++i)
        lines.append(reinterpret_cast<const char*>(reply.data()) + frame.dataOffset + i * frame.entrySize +
                         HLX_QVDEFILE_FIELD_NAME,
                     HLX_QVDEFILE_LIST_LINE_LENGTH);
    const int stored = storeText(listText, lines);
    if (stored == kOk) std::memcpy(header, reply.data(), reply.size());
    return stored;
}

}  // namespace
}  // namespace hlx::recl

extern "C" {

using namespace hlx::recl;

HLX4RECL_API int GetRecordList(char** listText, const HapiListBlock* recordList) {
    return guarded(__func__, [&] {
        std::string entries;
        if (!listText || !blockText(recordList, entries) || recordList->entryLength < static_cast<std::int32_t>(kNameLength))
            return kFailed;
        std::string names;
        const auto length = static_cast<std::size_t>(recordList->entryLength);
        for (std::size_t at = 0; at + length <= entries.size(); at += length)
            names.append(entries, at, kNameLength);
        return storeText(listText, names);
    });
}

HLX4RECL_API int GetFieldList(char** listText, const HapiListBlock* fieldList) {
    return guarded(__func__, [&] {
        std::string lines;
        if (!listText) return kFailed;
        if (!listLines(fieldList, lines)) return kBadReply;
        return storeText(listText, lines);
    });
}

HLX4RECL_API int XLATEFieldList(char** listText, unsigned char* header, int count, int ccsid) {
    return guarded(__func__, [&] { return translateReply(listText, header, count, ccsid); });
}

HLX4RECL_API int XLATEFieldKeyList(char** listText, unsigned char* header, int count, int ccsid) {
    return guarded(__func__, [&] { return translateReply(listText, header, count, ccsid); });
}

}  // extern "C"
