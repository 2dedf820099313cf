#pragma once
// The caller's message area of a host call, in the workstation's byte order
// (little-endian 16-bit words):
//   0 size of the area (set by the caller)   2 bytes used, entries included
//   4 number of messages                     6 the entries, one after another
// Entry: length (2, text length + 13), severity (2), message type (2
// characters), message identifier (7 characters), text. Nothing is ever
// written past the area's size; the header always describes the entries
// that were written.
#include <cstdint>
#include <string>

namespace hlx::remotecall {

inline constexpr std::uint16_t kAreaHeaderLength = 6;
inline constexpr std::uint16_t kEntryHeaderLength = 13;

// A message as it goes into the area: texts in the workstation code page.
struct AreaMessage {
    std::uint16_t severity = 0;
    std::string type;  // 2 characters
    std::string id;    // 7 characters
    std::string text;
};

class MessageArea {
public:
    // `area` may be null (no area).
    explicit MessageArea(unsigned char* area) : area_(area) {}

    bool present() const { return area_ != nullptr; }
    std::uint16_t size() const { return word(0); }

    // An empty list: bytes used 6, count 0 (when the area holds its header).
    void clear();

    // Appends whole entries while they fit (bytes used + text length + 13
    // within the size); the first that does not fit logs message 180 and
    // no further entry is appended. False from then on.
    bool appendWhole(const AreaMessage& message);

    // Appends an entry, cut at the end of the area when it does not fit
    // whole; when less than 15 bytes are left it is not appended and message
    // 180 is logged.
    void appendCut(const AreaMessage& message);

private:
    std::uint16_t word(std::size_t at) const;
    void setWord(std::size_t at, std::uint16_t value);
    // Writes the entry at the running offset, at most `room` bytes of it.
    void writeEntry(const AreaMessage& message, std::size_t room);
    bool started();

    unsigned char* area_;
    std::size_t used_ = kAreaHeaderLength;
    std::uint16_t count_ = 0;
    bool begun_ = false;
    bool full_ = false;
};

}  // namespace hlx::remotecall
