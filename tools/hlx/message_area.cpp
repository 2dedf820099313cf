/*
 * Provides the buffer that the run-time fills with host messages and decodes it into a list. The
 * area starts with three 16-bit words: its size, the bytes used and the number of messages.
 * Entries of variable length follow from offset 6, and a newly built area reads as empty.
 */
#include "message_area.h"

#include <algorithm>
#include <cstring>

namespace hlx::cli {
namespace {
constexpr std::uint16_t kAreaSize = 32768;
// The 13 fixed bytes of an entry are length (2), severity (2), type (2) and identifier (7); the
// text fills the rest.
constexpr std::size_t kHeader = 6, kEntryFixed = 13;
}  // namespace

MessageArea::MessageArea() : bytes_(kAreaSize, 0) {
    const std::uint16_t size = kAreaSize;
    std::memcpy(bytes_.data(), &size, 2);  // the workstation's byte order
}

std::uint16_t MessageArea::word(std::size_t at) const {
    std::uint16_t v;
    // Entries can start at odd offsets, so the word is copied out instead of being read through a
    // cast pointer.
    std::memcpy(&v, bytes_.data() + at, 2);
    return v;
}

std::vector<HostMessage> MessageArea::messages() const {
    std::vector<HostMessage> list;
    const std::size_t used = std::min<std::size_t>(word(2), bytes_.size());
    std::size_t at = kHeader;
    for (std::uint16_t i = 0; i < word(4) && at + kEntryFixed <= used; ++i) {
        const std::size_t length = word(at);
        // The length includes the fixed part: an entry of 20 bytes at offset 6 has 7 bytes of
        // text, and the next starts at 26. A length below 13 would make the text length wrap
        // around, and 0 would keep the loop in place, so decoding stops there and keeps the
        // earlier messages.
        if (length < kEntryFixed || at + length > used) break;
        const char* p = reinterpret_cast<const char*>(bytes_.data()) + at;
        list.push_back({word(at + 2), std::string(p + 4, 2), std::string(p + 6, 7),
                        std::string(p + kEntryFixed, length - kEntryFixed)});
        at += length;
    }
    return list;
}

std::string MessageArea::firstSevereId() const {
    for (const auto& m : messages())
        if (m.severity > 0) return m.id;
    return "";
}

}  // namespace hlx::cli
