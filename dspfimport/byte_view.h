#pragma once
// A bounded view on a host reply: every read names its offset and length
// and is checked against the view before a byte is touched. A read that
// would leave the view throws BadReply, which the converter turns into the
// return code of a bad reply. Integers are big-endian (host form).
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace hlx::impo {

struct BadReply : std::runtime_error {
    BadReply() : std::runtime_error("host reply leaves its block") {}
};

class ByteView {
public:
    ByteView() = default;
    ByteView(const unsigned char* data, std::size_t size) : data_(data), size_(size) {}

    std::size_t size() const { return size_; }
    const unsigned char* data() const { return data_; }

    // REQUIRES nothing: throws BadReply when [at, at + length) is not inside.
    const unsigned char* bytes(std::size_t at, std::size_t length) const {
        if (at > size_ || length > size_ - at) throw BadReply();
        return data_ + at;
    }
    std::uint8_t u8(std::size_t at) const { return *bytes(at, 1); }
    std::uint16_t u16(std::size_t at) const {
        const unsigned char* p = bytes(at, 2);
        return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
    }
    std::uint32_t u32(std::size_t at) const {
        const unsigned char* p = bytes(at, 4);
        return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
    }
    // The part of the view from `at` on (to its end), or `length` bytes of it.
    ByteView from(std::size_t at) const { return ByteView(bytes(at, 0), size_ - at); }
    ByteView part(std::size_t at, std::size_t length) const { return ByteView(bytes(at, length), length); }
    // The part that starts at the 4-byte offset stored at `at`.
    ByteView at32(std::size_t at) const { return from(u32(at)); }

private:
    const unsigned char* data_ = nullptr;
    std::size_t size_ = 0;
};

}  // namespace hlx::impo
