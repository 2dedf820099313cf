#include "remotecall/message_area.h"

#include <algorithm>
#include <cstring>

#include "base/error_log.h"
#include "base/message_numbers.h"

namespace hlx::remotecall {

namespace {

// The least room an entry is written into: its two words, the type, the
// identifier and two characters of text.
constexpr std::size_t kLeastEntryRoom = 15;

std::string fixed(std::string text, std::size_t width) {
    text.resize(width, ' ');
    return text;
}

void logAreaTooSmall() { diag::errorLog().logMessage(msg::kMessageAreaTooSmall); }

}  // namespace

std::uint16_t MessageArea::word(std::size_t at) const {
    return static_cast<std::uint16_t>(area_[at] | (area_[at + 1] << 8));
}

void MessageArea::setWord(std::size_t at, std::uint16_t value) {
    area_[at] = static_cast<unsigned char>(value & 0xFF);
    area_[at + 1] = static_cast<unsigned char>(value >> 8);
}

// The first entry resets the header: the entries start at offset 6. An
// area too small for its header takes nothing.
bool MessageArea::started() {
    if (!area_) return false;
    if (!begun_) {
        begun_ = true;
        if (size() < kAreaHeaderLength) {
            full_ = true;
            logAreaTooSmall();
            return false;
        }
        used_ = kAreaHeaderLength;
        count_ = 0;
        setWord(2, static_cast<std::uint16_t>(used_));
        setWord(4, count_);
    }
    return !full_;
}

void MessageArea::clear() { started(); }

void MessageArea::writeEntry(const AreaMessage& message, std::size_t room) {
    std::string body = fixed(message.type, 2) + fixed(message.id, 7) + message.text;
    const std::size_t length = std::min<std::size_t>({room, 4 + body.size(), 0xFFFF});
    unsigned char* entry = area_ + used_;
    // The two words, then as much of the body as the room holds.
    unsigned char words[4] = {static_cast<unsigned char>(length & 0xFF), static_cast<unsigned char>(length >> 8),
                              static_cast<unsigned char>(message.severity & 0xFF),
                              static_cast<unsigned char>(message.severity >> 8)};
    std::memcpy(entry, words, std::min<std::size_t>(4, length));
    if (length > 4) std::memcpy(entry + 4, body.data(), length - 4);
    used_ += length;
    ++count_;
    setWord(2, static_cast<std::uint16_t>(used_));
    setWord(4, count_);
}

bool MessageArea::appendWhole(const AreaMessage& message) {
    if (!started()) return false;
    const std::size_t needed = message.text.size() + kEntryHeaderLength;
    if (size() < used_ + needed) {
        full_ = true;
        logAreaTooSmall();
        return false;
    }
    writeEntry(message, needed);
    return true;
}

void MessageArea::appendCut(const AreaMessage& message) {
    if (!started()) return;
    if (size() < used_ + kLeastEntryRoom) {
        logAreaTooSmall();
        return;
    }
    writeEntry(message, size() - used_);
}

}  // namespace hlx::remotecall
