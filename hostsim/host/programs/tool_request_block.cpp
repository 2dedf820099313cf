/*
 * Reads and changes the fields of a request block in place, through a reference to the caller's
 * bytes. Integers go through the byte codec, and texts are converted with the CCSID given at
 * construction. isComplete() has to hold first, since text() and endWithMessage() use unchecked
 * iterators.
 */
#include "tool_request_block.h"

#include <algorithm>

#include "hlx/tool_programs.h"
#include "host_text.h"

namespace halixsim {

namespace {
// Both widths come from the layout's offsets; the message data runs to the end of the block.
constexpr std::size_t kMessageIdWidth = HLX_TOOL_REQ_MESSAGE_DATA - HLX_TOOL_REQ_MESSAGE_ID;
constexpr std::size_t kMessageDataWidth = HLX_TOOL_REQUEST_LENGTH - HLX_TOOL_REQ_MESSAGE_DATA;
}  // namespace

bool ToolRequest::isComplete(const Bytes& block) { return block.size() >= HLX_TOOL_REQUEST_LENGTH; }

std::uint16_t ToolRequest::type() const { return u16(HLX_TOOL_REQ_TYPE); }

std::uint16_t ToolRequest::u16(std::size_t offset) const { return ByteReader(block_).u16At(offset); }

std::uint32_t ToolRequest::u32(std::size_t offset) const { return ByteReader(block_).u32At(offset); }

// Decoding comes first, so trimming and upper-casing work on converted text, not host bytes.
std::string ToolRequest::name(std::size_t offset, std::size_t width) const {
    return upperAscii(trimBlanks(text(offset, width)));
}

std::string ToolRequest::text(std::size_t offset, std::size_t width) const {
    Bytes field(block_.begin() + static_cast<std::ptrdiff_t>(offset),
                block_.begin() + static_cast<std::ptrdiff_t>(offset + width));
    return fromHostField(field, ccsid_);
}

// Gives a null character when the byte does not convert to exactly one char.
char ToolRequest::character(std::size_t offset) const {
    std::string one = fromHost(Bytes{block_.at(offset)}, ccsid_);
    return one.size() == 1 ? one[0] : '\0';
}

void ToolRequest::setU16(std::size_t offset, std::uint16_t value) { storeU16(block_, offset, value); }

void ToolRequest::setU32(std::size_t offset, std::uint32_t value) { storeU32(block_, offset, value); }

void ToolRequest::setStatus(std::uint16_t status) { setU16(HLX_TOOL_REQ_STATUS, status); }

// The identifier is converted to the CCSID, but `data` is copied as it is and must already be in
// host form.
void ToolRequest::endWithMessage(const std::string& id, const Bytes& data) {
    setStatus(HLX_TOOL_STATUS_ENDED_WITH_MESSAGE);
    Bytes field = toHostField(id, kMessageIdWidth, ccsid_);
    std::copy(field.begin(), field.end(), block_.begin() + HLX_TOOL_REQ_MESSAGE_ID);
    std::size_t copied = std::min(data.size(), kMessageDataWidth);
    std::copy_n(data.begin(), copied, block_.begin() + HLX_TOOL_REQ_MESSAGE_DATA);
    // 0x40 is the EBCDIC blank. Filling the rest removes whatever the caller had left there.
    std::fill(block_.begin() + static_cast<std::ptrdiff_t>(HLX_TOOL_REQ_MESSAGE_DATA + copied),
              block_.begin() + HLX_TOOL_REQUEST_LENGTH, 0x40);
}

}  // namespace halixsim
