#pragma once
// The password tokens and substitutes of password levels 2 to 4 as the host
// computes them to check what a client sends (hashes from OpenSSL, UTF-16
// from ICU):
//   U = the user ID, blank-padded to 10, upper case, UTF-16BE
//   P = the password in UTF-16BE, case kept, trailing U+0000/U+0020/U+3000 removed
//   levels 2-3: token = SHA-1(U || P); level 4: token = PBKDF2-HMAC-SHA512(P as
//   UTF-8, SHA-256(U || last four units of P, blank-padded), 10022, 64 bytes)
//   S(token, n) = SHA-1 or SHA-512 of token || server seed || client seed || U || n
#include <cstdint>
#include <optional>
#include <string>

#include "byte_codec.h"
#include "password_substitute.h"

namespace halixsim {

// The longest password of levels 2 and up, in characters.
inline constexpr std::size_t kLongestPassword = 128;

// 8 (DES), 20 (SHA-1) or 64 (SHA-512): the substitute length of a level.
std::size_t substituteLength(int passwordLevel);
// 1, 3 or 7: the substitute type byte of a level.
std::uint8_t substituteType(int passwordLevel);

// P of a password given as UTF-8.
Bytes passwordUnits(const std::string& password);
// The token of a level 2-3 (`sha512` false) or level 4 password.
Bytes shaToken(bool sha512, const std::string& userId, const std::string& password);
Bytes shaSubstitute(bool sha512, const Bytes& token, std::uint64_t sequence, const Block& serverSeed,
                    const Block& clientSeed, const std::string& userId);
// The UTF-16BE password of a change request's protected blocks: the blocks
// XORed with S(token, sequence), S(token, sequence + 1), ...; `sequence` is
// left at the number after the last block. Nothing when `length` does not
// fit the blocks or is odd.
std::optional<Bytes> unprotectPassword(bool sha512, const Bytes& token, const Bytes& blocks, std::uint32_t length,
                                       std::uint64_t& sequence, const Block& serverSeed, const Block& clientSeed,
                                       const std::string& userId);
// UTF-8 of UTF-16BE units (ICU); empty for units that are no text.
std::string passwordText(const Bytes& units);
// Constant-time comparison of two secrets of any length.
bool sameSecret(const Bytes& a, const Bytes& b);

}  // namespace halixsim
