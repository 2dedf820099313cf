/*
 * Reads and writes the descriptor in place, byte by byte, so neither the alignment of the caller's
 * memory nor the machine's byte order matters.
 */
#include "remotecall/parameter_descriptor.h"

namespace hlx::remotecall {

// The index counts words, not bytes.
std::uint16_t ParameterDescriptor::word(std::size_t index) const {
    return static_cast<std::uint16_t>(words_[2 * index] | (words_[2 * index + 1] << 8));
}

void ParameterDescriptor::setWord(std::size_t index, std::uint16_t value) {
    words_[2 * index] = static_cast<unsigned char>(value & 0xFF);
    words_[2 * index + 1] = static_cast<unsigned char>(value >> 8);
}

// Parameter 1 has its offset, length and usage in words 5, 6 and 7, at bytes 10, 12 and 14.
ParameterPlace ParameterDescriptor::place(std::size_t i) const {
    return {word(2 + 3 * i), word(3 + 3 * i), word(4 + 3 * i)};
}

void ParameterDescriptor::setPlace(std::size_t i, const ParameterPlace& place) {
    setWord(2 + 3 * i, place.offset);
    setWord(3 + 3 * i, place.length);
    setWord(4 + 3 * i, place.usage);
}

}  // namespace hlx::remotecall
