/*
 * Reads and writes big-endian integers and raw byte runs. The relative reads pass through need(),
 * which throws before the offset moves past the end, while u16At and u32At check their own
 * position and leave the offset alone. The writer appends to one growing vector, and its patch
 * methods go back through storeU16 and storeU32 to overwrite bytes already there, so a length can
 * be reserved first and filled in once it is known.
 */
#include "byte_codec.h"

#include <cstdio>

namespace halixsim {

void ByteReader::need(std::size_t count) const {
    // offset_ never exceeds size_, so this subtraction cannot wrap, while offset_ + count could
    // for a huge count. With size 10 and offset 8, a count of 2 passes and 3 throws.
    if (count > size_ - offset_)
        throw MalformedRequest("truncated: " + std::to_string(count) + " bytes needed at offset " +
                               std::to_string(offset_) + ", " + std::to_string(size_ - offset_) + " left");
}

std::uint8_t ByteReader::u8() {
    need(1);
    return data_[offset_++];
}

std::uint16_t ByteReader::u16() {
    need(2);
    std::uint16_t value = static_cast<std::uint16_t>((data_[offset_] << 8) | data_[offset_ + 1]);
    offset_ += 2;
    return value;
}

std::uint32_t ByteReader::u32() {
    // The high half is read in its own statement to fix the order. With only 2 or 3 bytes left,
    // the second read throws after the offset has moved by 2.
    std::uint32_t high = u16();
    return (high << 16) | u16();
}

Bytes ByteReader::bytes(std::size_t count) {
    need(count);
    Bytes value(data_ + offset_, data_ + offset_ + count);
    offset_ += count;
    return value;
}

void ByteReader::skip(std::size_t count) {
    need(count);
    offset_ += count;
}

ByteReader ByteReader::sub(std::size_t count) {
    need(count);
    // The inner reader counts its offsets from zero and cannot read beyond count. It points into
    // the same memory, which must outlive both readers.
    ByteReader inner(data_ + offset_, count);
    offset_ += count;
    return inner;
}

std::uint16_t ByteReader::u16At(std::size_t position) const {
    // The first test keeps the subtraction from wrapping when position lies past the end.
    if (position > size_ || size_ - position < 2) throw MalformedRequest("truncated at offset " + std::to_string(position));
    return static_cast<std::uint16_t>((data_[position] << 8) | data_[position + 1]);
}

std::uint32_t ByteReader::u32At(std::size_t position) const {
    std::uint32_t high = u16At(position);
    return (high << 16) | u16At(position + 2);
}

ByteWriter& ByteWriter::u8(std::uint8_t value) {
    out_.push_back(value);
    return *this;
}

ByteWriter& ByteWriter::u16(std::uint16_t value) {
    out_.push_back(static_cast<std::uint8_t>(value >> 8));
    out_.push_back(static_cast<std::uint8_t>(value));
    return *this;
}

ByteWriter& ByteWriter::u32(std::uint32_t value) {
    u16(static_cast<std::uint16_t>(value >> 16));
    return u16(static_cast<std::uint16_t>(value));
}

ByteWriter& ByteWriter::bytes(const Bytes& value) {
    out_.insert(out_.end(), value.begin(), value.end());
    return *this;
}

ByteWriter& ByteWriter::bytes(const std::uint8_t* data, std::size_t size) {
    out_.insert(out_.end(), data, data + size);
    return *this;
}

ByteWriter& ByteWriter::fill(std::uint8_t value, std::size_t count) {
    out_.insert(out_.end(), count, value);
    return *this;
}

void storeU16(Bytes& bytes, std::size_t position, std::uint16_t value) {
    bytes.at(position) = static_cast<std::uint8_t>(value >> 8);
    bytes.at(position + 1) = static_cast<std::uint8_t>(value);
}

void storeU32(Bytes& bytes, std::size_t position, std::uint32_t value) {
    storeU16(bytes, position, static_cast<std::uint16_t>(value >> 16));
    storeU16(bytes, position + 2, static_cast<std::uint16_t>(value));
}

void ByteWriter::patchU16(std::size_t position, std::uint16_t value) { storeU16(out_, position, value); }

void ByteWriter::patchU32(std::size_t position, std::uint32_t value) { storeU32(out_, position, value); }

std::string hexPreview(const Bytes& bytes, std::size_t limit) {
    std::string text;
    char digits[4];
    for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
        std::snprintf(digits, sizeof digits, "%02X", bytes[i]);
        text += digits;
    }
    // With a limit of 32, 33 bytes give 64 hex digits and the dots.
    if (bytes.size() > limit) text += "...";
    return text;
}

}  // namespace halixsim
