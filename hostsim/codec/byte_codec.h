#pragma once
// The simulator's own byte codec: big-endian writers and bounds-checked
// readers. Every length that arrives from a client is hostile; a read past
// the end raises MalformedRequest instead of touching memory it does not own.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace halixsim {

using Bytes = std::vector<std::uint8_t>;

// A request that does not follow its message layout.
class MalformedRequest : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    explicit ByteReader(const Bytes& bytes) : ByteReader(bytes.data(), bytes.size()) {}

    std::size_t offset() const { return offset_; }
    std::size_t remaining() const { return size_ - offset_; }
    bool atEnd() const { return offset_ == size_; }

    std::uint8_t u8();
    std::uint16_t u16();
    std::uint32_t u32();
    Bytes bytes(std::size_t count);
    void skip(std::size_t count);
    // A reader over the next `count` bytes; this reader moves past them.
    ByteReader sub(std::size_t count);
    // REQUIRES nothing: reads at an absolute position without moving.
    std::uint16_t u16At(std::size_t position) const;
    std::uint32_t u32At(std::size_t position) const;

private:
    void need(std::size_t count) const;
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
};

class ByteWriter {
public:
    ByteWriter& u8(std::uint8_t value);
    ByteWriter& u16(std::uint16_t value);
    ByteWriter& u32(std::uint32_t value);
    ByteWriter& bytes(const Bytes& value);
    ByteWriter& bytes(const std::uint8_t* data, std::size_t size);
    ByteWriter& fill(std::uint8_t value, std::size_t count);
    // Overwrites a value written before (for lengths known only at the end).
    void patchU16(std::size_t position, std::uint16_t value);
    void patchU32(std::size_t position, std::uint32_t value);

    std::size_t size() const { return out_.size(); }
    const Bytes& data() const { return out_; }
    Bytes take() { return std::move(out_); }

private:
    Bytes out_;
};

// Overwrites bytes position.. of `bytes` with the big-endian value; .at()
// bounds: std::out_of_range past the end.
void storeU16(Bytes& bytes, std::size_t position, std::uint16_t value);
void storeU32(Bytes& bytes, std::size_t position, std::uint32_t value);

// Readable hex of at most `limit` bytes, for the log (never used for secrets).
std::string hexPreview(const Bytes& bytes, std::size_t limit = 32);

}  // namespace halixsim
