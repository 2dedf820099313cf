#include "field_list.h"

#include <cstdlib>
#include <cstring>

#include "hlx/tool_file_replies.h"
#include "hlx4wvc9.h"
#include "host_integers.h"
#include "recl_return_codes.h"

namespace hlx::recl {

namespace {

// The items of a text area: each a 16-bit length and that many bytes.
bool indexItems(const unsigned char* reply, const ListFrame& frame, ByteOrder order,
                std::vector<std::pair<std::size_t, std::size_t>>& items) {
    // Stores the offset of each item's data, not of its length, so the length sits two bytes
    // before. An area at 100 whose first length is 5 gives the item (102, 5), and the next length
    // is read at 107. Entries refer to items by their position in this list, and empty items count
    // too.
    items.clear();
    std::size_t at = frame.headerOffset;
    const std::size_t end = frame.headerOffset + frame.headerSize;
    while (at + 2 <= end) {
        // kHost reads a reply still to be converted, the other order one that already has been.
        const std::size_t length = order == ByteOrder::kHost ? readBig16(reply + at) : readNative16(reply + at);
        // The loop condition guarantees that end - at - 2 does not wrap. An item reaching past the
        // area makes the whole reply bad.
        if (length > end - at - 2) return false;
        items.emplace_back(at + 2, length);
        at += 2 + length;
    }
    return true;
}

// 0 and 65535 name no code page to convert from, so the fallback is used for them.
std::uint16_t usable(std::uint16_t ccsid, std::uint16_t fallback) {
    return ccsid == 0 || ccsid == 65535 ? fallback : ccsid;
}

// The description section of every QVDEFILE reply.
void descriptionToWorkstation(unsigned char* d, std::uint16_t listCcsid, std::uint16_t hostCcsid) {
    // Has to be read before the loop at the end swaps this very number.
    const auto textCcsid = static_cast<std::uint16_t>(readBig32(d + HLX_QVDEFILE_DESC_TEXT_CCSID));
    textFromHost(d, HLX_QVDEFILE_DESC_FILE_TEXT, listCcsid, hostCcsid);  // the five names
    textFromHost(d + HLX_QVDEFILE_DESC_FILE_TEXT, 50, textCcsid, hostCcsid);
    textFromHost(d + HLX_QVDEFILE_DESC_FORMAT_TEXT, 50, textCcsid, hostCcsid);
    textFromHost(d + HLX_QVDEFILE_DESC_UNIQUE, 1, listCcsid, hostCcsid);
    for (std::size_t at : {HLX_QVDEFILE_DESC_RECORD_LENGTH, HLX_QVDEFILE_DESC_FIELD_COUNT,
                           HLX_QVDEFILE_DESC_KEY_COUNT, HLX_QVDEFILE_DESC_TEXT_CCSID, HLX_QVDEFILE_DESC_MEMBER_COUNT})
        swapToNative32(d + at);
}

// The generic header and the description section; the frame was checked.
void frameToWorkstation(std::vector<unsigned char>& reply, const ListFrame& frame, std::uint16_t hostCcsid) {
    // The frame was read earlier and holds its values in native form, so its offsets and CCSID
    // remain usable while the same numbers are being swapped in the reply.
    unsigned char* r = reply.data();
    const std::uint16_t listCcsid = usable(frame.ccsid, hostCcsid);
    swapToNative16(r + HLX_LIST_USER_AREA);
    swapToNative32(r + HLX_LIST_HEADER_SIZE);
    textFromHost(r + HLX_LIST_LEVEL, HLX_LIST_SPACE_USED - HLX_LIST_LEVEL, listCcsid, hostCcsid);
    // The bound is inclusive: the CCSID is itself the last of these 32-bit numbers.
    for (std::size_t at = HLX_LIST_SPACE_USED; at <= HLX_LIST_CCSID; at += 4) swapToNative32(r + at);
    textFromHost(r + HLX_LIST_COUNTRY, HLX_LIST_SUBSETTED + 1 - HLX_LIST_COUNTRY, listCcsid, hostCcsid);
    // A shorter input section is left unconverted; FieldListView::description returns null for it
    // by the same test.
    if (frame.inputSize >= HLX_QVDEFILE_DESC_LENGTH) descriptionToWorkstation(r + frame.inputOffset, listCcsid, hostCcsid);
}

// Converts the entries of one field list and their items. It keeps a pointer into the reply and a
// reference to the frame, so the vector must not be resized and both must outlive it. When run
// returns false, part of the reply may already be converted, and the reply can't be used or tried
// again.
class FieldConverter {
public:
    FieldConverter(std::vector<unsigned char>& reply, const ListFrame& frame, std::uint16_t hostCcsid)
        : r_(reply.data()), frame_(frame), host_(hostCcsid), list_(usable(frame.ccsid, hostCcsid)) {}

    bool run() {
        if (!indexItems(r_, frame_, ByteOrder::kHost, items_)) return false;
        done_.assign(items_.size(), false);
        for (std::size_t i = 0; i < frame_.count; ++i)
            if (!field(r_ + frame_.dataOffset + i * frame_.entrySize)) return false;
        // The item lengths are swapped last and for every item, including those no entry names,
        // because FieldListView later walks the whole area in native order.
        for (const auto& item : items_) swapToNative16(r_ + item.first - 2);
        return true;
    }

private:
    // The item an entry names, once: false when there is no such item.
    bool take(std::size_t index, unsigned char*& data, std::size_t& length) {
        // Two entries naming the same item would convert its text twice and swap its numbers back,
        // so a second use makes the reply bad.
        if (index >= items_.size() || done_[index]) return false;
        done_[index] = true;
        data = r_ + items_[index].first;
        length = items_[index].second;
        return true;
    }

    bool field(unsigned char* e) {
        // These numbers are read before anything else, as the loop at the end of this method swaps
        // them in place.
        const int type = readBig16(e + HLX_QVDEFILE_FIELD_TYPE);
        const std::uint16_t textCcsid = readBig16(e + HLX_QVDEFILE_FIELD_TEXT_CCSID);
        const std::uint16_t headingCcsid = readBig16(e + HLX_QVDEFILE_FIELD_HEADING_CCSID);
        const std::uint16_t editCcsid = readBig16(e + HLX_QVDEFILE_FIELD_EDIT_CCSID);
        unsigned char* data;
        std::size_t length;
        if (readBig16(e + HLX_QVDEFILE_FIELD_HAS_DEFAULT) != 0) {
            if (!take(readBig16(e + HLX_QVDEFILE_FIELD_DEFAULT_ITEM), data, length)) return false;
            if (!defaultValue(data, length, type, textCcsid)) return false;
        }
        if (readBig16(e + HLX_QVDEFILE_FIELD_HAS_VALUES) != 0) {
            if (!take(readBig16(e + HLX_QVDEFILE_FIELD_VALUES_ITEM), data, length)) return false;
            if (!values(data, length, textCcsid)) return false;
        }
        if (const std::size_t editLength = readBig16(e + HLX_QVDEFILE_FIELD_EDIT_WORD_LENGTH); editLength != 0) {
            if (!take(readBig16(e + HLX_QVDEFILE_FIELD_EDIT_WORD_ITEM), data, length) || editLength > length)
                return false;
            textFromHost(data, editLength, editCcsid, host_);
        }
        textFromHost(e + HLX_QVDEFILE_FIELD_NAME, HLX_QVDEFILE_LIST_LINE_LENGTH, list_, host_);
        textFromHost(e + HLX_QVDEFILE_FIELD_ALIAS, 30, textCcsid, host_);
        textFromHost(e + HLX_QVDEFILE_FIELD_HEADING_1, 60, headingCcsid, host_);
        textFromHost(e + HLX_QVDEFILE_FIELD_DESCRIPTION, 50, textCcsid, host_);
        textFromHost(e + HLX_QVDEFILE_FIELD_TYPE_LETTER, 1, list_, host_);
        textFromHost(e + HLX_QVDEFILE_FIELD_EDIT_CODE, 2, editCcsid, host_);
        // The separator is 0x00 for fields without one.
        const unsigned char separator = e[HLX_QVDEFILE_FIELD_SEPARATOR];
        // 0xEE is kept as it stands too; other values are converted as a character.
        if (separator != 0x00 && separator != 0xEE) textFromHost(e + HLX_QVDEFILE_FIELD_SEPARATOR, 1, list_, host_);
        // Everything before the name is 16-bit numbers. They go last because the steps above still
        // read them as big-endian.
        for (std::size_t at = 0; at < HLX_QVDEFILE_FIELD_NAME; at += 2) swapToNative16(e + at);
        return true;
    }

    bool defaultValue(unsigned char* d, std::size_t length, int type, std::uint16_t textCcsid) {
        // The item states its own length, which must agree with the one in front of it. The first
        // test also keeps the subtraction below from wrapping.
        if (length < HLX_QVDEFILE_DEFAULT_HEAD_LENGTH || readBig16(d + HLX_QVDEFILE_DEFAULT_LENGTH) != length)
            return false;
        const std::size_t valueLength = readBig16(d + HLX_QVDEFILE_DEFAULT_VALUE_LENGTH);
        if (valueLength > length - HLX_QVDEFILE_DEFAULT_HEAD_LENGTH) return false;
        const int kind = readBig16(d + HLX_QVDEFILE_DEFAULT_KIND);
        const std::uint16_t ccsid = readBig16(d + HLX_QVDEFILE_DEFAULT_CCSID);
        // Binary and packed values are numbers, and a character conversion would destroy their
        // digits. Text uses the default's own CCSID, then the field's, and textFromHost falls back
        // to the host's.
        if (kind == HLX_QVDEFILE_DEFAULT_TEXT && !isNumericDefaultType(type))
            textFromHost(d + HLX_QVDEFILE_DEFAULT_HEAD_LENGTH, valueLength, usable(ccsid, textCcsid), host_);
        for (std::size_t at = 0; at < HLX_QVDEFILE_DEFAULT_HEAD_LENGTH; at += 2) swapToNative16(d + at);
        return true;
    }

    // Walks a count followed by values, each with a 16-bit length in front. Every length is
    // checked against what is left before its text is touched.
    bool values(unsigned char* d, std::size_t length, std::uint16_t textCcsid) {
        if (length < HLX_QVDEFILE_VALUES_FIRST) return false;
        const std::size_t count = readBig16(d + HLX_QVDEFILE_VALUES_COUNT);
        std::size_t at = HLX_QVDEFILE_VALUES_FIRST;
        for (std::size_t i = 0; i < count; ++i) {
            if (at + 2 > length) return false;
            const std::size_t valueLength = readBig16(d + at);
            if (valueLength > length - at - 2) return false;
            textFromHost(d + at + 2, valueLength, textCcsid, host_);
            // Swapped only after it was read; the step below uses the copy in valueLength.
            swapToNative16(d + at);
            at += 2 + valueLength;
        }
        swapToNative16(d + HLX_QVDEFILE_VALUES_COUNT);
        return true;
    }

    unsigned char* r_;
    const ListFrame& frame_;
    std::uint16_t host_, list_;
    std::vector<std::pair<std::size_t, std::size_t>> items_;
    std::vector<bool> done_;
};

}  // namespace

// Converts in place, keeping the length. If the stated CCSID fails, the host's is tried, unless it
// is 0 or the same one. With CCSID 65535 and host 273, 273 is the first and only attempt. The
// outcome of the second attempt is not reported.
void textFromHost(unsigned char* at, std::size_t length, std::uint16_t ccsid, std::uint16_t hostCcsid) {
    if (length == 0) return;
    char* text = reinterpret_cast<char*>(at);
    const std::uint16_t first = usable(ccsid, hostCcsid);
    if (first != 0 && WVCR_Convert_BPString_From_Ccsid(text, static_cast<int>(length), first) == 0) return;
    if (hostCcsid != 0 && hostCcsid != first)
        WVCR_Convert_BPString_From_Ccsid(text, static_cast<int>(length), hostCcsid);
}

// Compares whole type values, so only the null-capable bit may be added to binary or packed; any
// other extra bit makes the type non-numeric here.
bool isNumericDefaultType(int type) {
    return type == HLX_QVDEFILE_TYPE_BINARY || type == HLX_QVDEFILE_TYPE_PACKED ||
           type == (HLX_QVDEFILE_TYPE_BINARY | HLX_QVDEFILE_TYPE_NULL_CAPABLE) ||
           type == (HLX_QVDEFILE_TYPE_PACKED | HLX_QVDEFILE_TYPE_NULL_CAPABLE);
}

int fieldListToWorkstation(std::vector<unsigned char>& reply, std::uint16_t hostCcsid) {
    ListFrame frame;
    if (!readFrame(reply.data(), reply.size(), ByteOrder::kHost, HLX_QVDEFILE_FIELD_ENTRY_SIZE, frame))
        return kBadReply;
    // The entries go before the headers, and a bad item returns before the headers are touched.
    if (!FieldConverter(reply, frame, hostCcsid).run()) return kBadReply;
    frameToWorkstation(reply, frame, hostCcsid);
    return kOk;
}

int recordListToWorkstation(std::vector<unsigned char>& reply, std::uint16_t hostCcsid) {
    ListFrame frame;
    if (!readFrame(reply.data(), reply.size(), ByteOrder::kHost, HLX_QVDEFILE_RECORD_ENTRY_SIZE, frame))
        return kBadReply;
    const std::uint16_t listCcsid = usable(frame.ccsid, hostCcsid);
    // Record entries are text from end to end, so each is converted over its full length, with no
    // items to follow.
    for (std::size_t i = 0; i < frame.count; ++i)
        textFromHost(reply.data() + frame.dataOffset + i * frame.entrySize, frame.entrySize, listCcsid, hostCcsid);
    frameToWorkstation(reply, frame, hostCcsid);
    return kOk;
}

// Expects a reply that has already been converted, as it reads the frame in native order. Header
// and reply share one zeroed allocation, which passes to the caller; null means that memory ran
// out.
HapiListBlock* newFieldListBlock(const std::vector<unsigned char>& reply) {
    const std::size_t size = sizeof(HapiListBlock) + reply.size();
    auto* block = static_cast<HapiListBlock*>(std::calloc(1, size));
    if (!block) return nullptr;
    ListFrame frame;
    readFrame(reply.data(), reply.size(), ByteOrder::kNative, 0, frame);
    block->size = static_cast<std::int32_t>(size);
    block->bytesCopied = block->listLength = static_cast<std::int32_t>(reply.size());
    block->entryCount = static_cast<std::int32_t>(frame.count);
    block->entryLength = static_cast<std::int32_t>(frame.entrySize);
    std::memcpy(block->networkType, "    ", 4);
    std::memcpy(HAPI_LIST_TEXT(block), reply.data(), reply.size());
    return block;
}

bool FieldListView::open(const HapiListBlock* block) {
    // The signs and the minimum size are checked before the subtraction and the cast. A
    // bytesCopied of -1 would otherwise turn into a huge unsigned length.
    if (!block || block->bytesCopied < 0 || block->size < static_cast<std::int32_t>(sizeof(HapiListBlock)) ||
        block->bytesCopied > block->size - static_cast<std::int32_t>(sizeof(HapiListBlock)))
        return false;
    // Points into the block without copying, so the block must outlive the view and every pointer
    // obtained from it.
    reply_ = reinterpret_cast<const unsigned char*>(HAPI_LIST_TEXT(block));
    if (!readFrame(reply_, static_cast<std::size_t>(block->bytesCopied), ByteOrder::kNative,
                   HLX_QVDEFILE_FIELD_ENTRY_SIZE, frame_))
        return false;
    return indexItems(reply_, frame_, ByteOrder::kNative, items_);
}

const unsigned char* FieldListView::find(const char* name) const {
    if (!name) return nullptr;
    // Reads no further than the width of a name, so a name that fills it needs no terminator.
    const std::size_t length = strnlen(name, HLX_QVDEFILE_LIST_LINE_LENGTH);
    if (length == 0) return nullptr;
    for (std::size_t i = 0; i < count(); ++i) {
        const unsigned char* line = entry(i) + HLX_QVDEFILE_FIELD_NAME;
        if (std::memcmp(line, name, length) != 0) continue;
        // The blank after the name rules out a mere prefix: CUST does not find CUSTNO. The
        // comparison is exact, including upper and lower case.
        if (length == HLX_QVDEFILE_LIST_LINE_LENGTH || line[length] == ' ') return entry(i);
    }
    return nullptr;
}

const unsigned char* FieldListView::description() const {
    return frame_.inputSize >= HLX_QVDEFILE_DESC_LENGTH ? reply_ + frame_.inputOffset : nullptr;
}

// On false, data and length are left as they were; otherwise data points into the block.
bool FieldListView::item(std::size_t index, const unsigned char*& data, std::size_t& length) const {
    if (index >= items_.size()) return false;
    data = reply_ + items_[index].first;
    length = items_[index].second;
    return true;
}

bool listLines(const HapiListBlock* block, std::string& lines) {
    FieldListView view;
    if (!view.open(block)) return false;
    lines.clear();
    for (std::size_t i = 0; i < view.count(); ++i)
        lines.append(reinterpret_cast<const char*>(view.entry(i)) + HLX_QVDEFILE_FIELD_NAME,
                     HLX_QVDEFILE_LIST_LINE_LENGTH);
    return true;
}

std::string fieldText(const unsigned char* at, std::size_t length) {
    std::string text(reinterpret_cast<const char*>(at), length);
    // Trims blanks and zero bytes. The explicit length 2 is needed because the string would
    // otherwise end at the zero byte and only blanks would be trimmed.
    const auto end = text.find_last_not_of(std::string(" \0", 2));
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

}  // namespace hlx::recl
