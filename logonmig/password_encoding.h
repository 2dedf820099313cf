#pragma once
// quilexit's copy of the password encodings it needs (the run-time reads
// what they write): the old form's descrambling and the current form.
#include <cstdint>
#include <string>

namespace hlx::quilexit {

inline constexpr std::size_t kRecordLength = 137;
inline constexpr std::size_t kMaxPasswordLength = 128;

// The first 10 characters at most, printable ones substituted back.
std::string rirDescramble(const std::string& scrambled);

// out[i] = (in[i] + keyB[i % 8]) ^ keyA[i % 7]; in and out may be the same.
unsigned encode(const std::uint8_t* keyA, const std::uint8_t* keyB, const std::uint8_t* in, std::uint8_t* out,
                unsigned length);

// The 137-byte record of `clear` (at most 128 bytes) with the time and tick
// count of now. REQUIRES: record holds kRecordLength bytes.
void encodePassword(const std::string& clear, std::uint8_t* record);

// "%02X" per byte.
std::string convertToStr(const std::uint8_t* bytes, std::size_t count);

}  // namespace hlx::quilexit
