/*
 * Reads the list header at the start of a reply and accepts it only if its sections and entries
 * lie within the reply. One pair of readers, chosen by byte order, serves both forms of the block.
 * The space used is checked against the block first, because the later checks measure against it.
 * When readFrame returns false, the frame may be partly filled and must not be used.
 */
#include "reply_frame.h"

#include "hlx/tool_programs.h"
#include "host_integers.h"

namespace hlx::recl {

namespace {

constexpr unsigned char kEbcdicV = 0xE5;

// A section inside the reply: offset and size not negative, its end not past `used`.
bool section(std::int32_t offset, std::int32_t size, std::size_t used, std::size_t& outOffset, std::size_t& outSize) {
    if (offset < 0 || size < 0) return false;
    const auto o = static_cast<std::size_t>(offset), s = static_cast<std::size_t>(size);
    // Subtracting avoids the overflow that adding offset and size could bring: with 100 used,
    // offset 90 and size 20 fail because only 10 bytes are left.
    if (o > used || s > used - o) return false;
    outOffset = o;
    outSize = s;
    return true;
}

}  // namespace

bool readFrame(const unsigned char* block, std::size_t length, ByteOrder order, std::size_t minEntrySize,
               ListFrame& frame) {
    if (!block || length < HLX_LIST_HEADER_LENGTH) return false;
    const bool host = order == ByteOrder::kHost;
    auto int32 = [&](std::size_t at) { return host ? readBig32(block + at) : readNative32(block + at); };
    auto int16 = [&](std::size_t at) { return host ? readBig16(block + at) : readNative16(block + at); };
    if (host && block[HLX_LIST_LEVEL] != kEbcdicV) return false;
    const std::int32_t used = int32(HLX_LIST_SPACE_USED);
    if (used < HLX_LIST_HEADER_LENGTH || static_cast<std::size_t>(used) > length) return false;
    frame.used = static_cast<std::size_t>(used);
    if (!section(int32(HLX_LIST_INPUT_OFFSET), int32(HLX_LIST_INPUT_SIZE), frame.used, frame.inputOffset,
                 frame.inputSize) ||
        !section(int32(HLX_LIST_HEADER_OFFSET), int32(HLX_LIST_HEADER_SECTION_SIZE), frame.used, frame.headerOffset,
                 frame.headerSize) ||
        !section(int32(HLX_LIST_DATA_OFFSET), int32(HLX_LIST_DATA_SIZE), frame.used, frame.dataOffset,
                 frame.dataSize))
        return false;
    const std::int32_t ccsid = int32(HLX_LIST_CCSID);
    // A CCSID that does not fit 16 bits is recorded as 0 rather than refusing the reply.
    frame.ccsid = ccsid > 0 && ccsid < 65536 ? static_cast<std::uint16_t>(ccsid) : 0;
    const std::int32_t entrySize = int32(HLX_LIST_ENTRY_SIZE);
    frame.count = int16(HLX_LIST_USER_AREA);
    // An empty list needs no valid entry size; the reader's minimum stands in for a missing one.
    if (frame.count == 0) {
        frame.entrySize = entrySize > 0 ? static_cast<std::size_t>(entrySize) : minEntrySize;
        return true;
    }
    if (entrySize <= 0 || static_cast<std::size_t>(entrySize) < minEntrySize) return false;
    frame.entrySize = static_cast<std::size_t>(entrySize);
    // Division keeps the test free of overflow: 100 bytes of data with entries of 30 hold at most
    // 3.
    if (frame.count > frame.dataSize / frame.entrySize) return false;
    return true;
}

}  // namespace hlx::recl
