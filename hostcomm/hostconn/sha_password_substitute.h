#pragma once
// The password substitutes of password levels 2 to 4 and the protected
// passwords of a password change at those levels. Hashes are OpenSSL's.
//
//   U      the user ID, blank-padded (cut) to 10 characters, upper case, UTF-16BE
//   P      the password in UTF-16BE, case kept, trailing U+0000, U+0020 and
//          U+3000 removed
//   level 2-3  token = SHA-1(U || P)                               20 bytes
//   level 4    salt  = SHA-256(U || the last four UTF-16 units of P, blank-padded to four)
//              token = PBKDF2-HMAC-SHA512(P as UTF-8, salt, 10022 iterations) 64 bytes
//   substitute S(token, n) = H(token || server seed || client seed || U || n as 8 bytes),
//   H being SHA-1 at levels 2-3 and SHA-512 at level 4; a sign-on sends S(token, 1).
//
// Passwords are UTF-8 text as typed (at most kLongestPassword characters);
// every result is a secret: callers wipe it (ShaChangeBlocks wipes itself).
#include <cstdint>
#include <string>

#include "hostconn/password_substitute.h"

namespace hlx::hostconn {

// The longest password of levels 2 and up, in characters.
inline constexpr std::size_t kLongestPassword = 128;

// Substitute type bytes of start server, sign-on information and change password.
inline constexpr std::uint8_t kDesSubstituteType = 1;
inline constexpr std::uint8_t kSha1SubstituteType = 3;
inline constexpr std::uint8_t kSha512SubstituteType = 7;

// The type byte of the substitute a host of `passwordLevel` takes (levels
// above 4 are taken as 4).
std::uint8_t substituteTypeForLevel(int passwordLevel);
// True for the levels that use DES (0 and 1).
inline bool isDesLevel(int passwordLevel) { return passwordLevel <= 1; }

// UTF-16BE of UTF-8 text; a byte that starts no valid sequence becomes U+FFFD.
std::string utf16be(const std::string& utf8);
// The password as the SHA levels take it: trailing U+0000, U+0020, U+3000 removed.
std::string trimmedPassword(const std::string& utf8);

// The token of a level 2, 3 or 4 password.
std::string shaToken(int passwordLevel, const std::string& userId, const std::string& password);
// S(token, sequence) at that level.
std::string shaSubstitute(int passwordLevel, const std::string& token, std::uint64_t sequence, const SeedPair& seeds,
                          const std::string& userId);

// The parameters of a change-password request at levels 2-4 (old password
// O, new N, tokens T_old and T_new):
//   oldSubstitute  S(T_old, 1)
//   newProtected   P(N) XOR S(T_old, 2), S(T_old, 3), ... block by block,
//                  the last block's unused part the substitute's own bytes
//   oldProtected   P(O) XOR S(T_new, k), S(T_new, k + 1), ..., k the
//                  sequence number after the new password's last block
//   oldLength, newLength  the byte counts of P(O) and P(N)
struct ShaChangeBlocks {
    std::string oldSubstitute;
    std::string newProtected;
    std::string oldProtected;
    std::uint32_t oldLength = 0;
    std::uint32_t newLength = 0;

    ~ShaChangeBlocks();
};

ShaChangeBlocks shaChangePasswordBlocks(int passwordLevel, const std::string& userId, const std::string& oldPassword,
                                        const std::string& newPassword, const SeedPair& seeds);

}  // namespace hlx::hostconn
