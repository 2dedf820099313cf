#pragma once
// The parameter descriptor of a program call, in the caller's memory as
// little-endian 16-bit words: 0 total length of the data buffer in use, 2
// the parameter count n, then for each parameter i at 4 + 6i its offset,
// length and usage.
#include <cstdint>
#include <vector>

namespace hlx::remotecall {

struct ParameterPlace {
    std::uint16_t offset = 0;
    std::uint16_t length = 0;
    std::uint16_t usage = 0;
};

class ParameterDescriptor {
public:
    explicit ParameterDescriptor(unsigned char* words) : words_(words) {}

    std::uint16_t total() const { return word(0); }
    std::uint16_t count() const { return word(1); }
    // REQUIRES: i < count().
    ParameterPlace place(std::size_t i) const;

    void setTotal(std::uint16_t total) { setWord(0, total); }
    void setCount(std::uint16_t count) { setWord(1, count); }
    void setPlace(std::size_t i, const ParameterPlace& place);

private:
    std::uint16_t word(std::size_t index) const;
    void setWord(std::size_t index, std::uint16_t value);

    unsigned char* words_;
};

}  // namespace hlx::remotecall
