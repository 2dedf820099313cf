#pragma once
// The DES password substitute of the host's sign-on protocol (password levels
// 0 and 1) and the protected passwords of a password change. DES is OpenSSL's.
//
// User IDs and passwords are 10-byte EBCDIC fields, padded with 0x40; their
// length is the count of bytes before the first 0x40. A password that begins
// with a digit is taken, for its token, with "Q" in front (cut to 10 again),
// as the host takes it. Every result is a secret: callers wipe it.
#include <array>
#include <cstdint>
#include <string>

namespace hlx::hostconn {

using DesBlock = std::array<std::uint8_t, 8>;

// The two seeds of one sign-on exchange.
struct SeedPair {
    DesBlock client{};
    DesBlock server{};
};

// One single-block DES encryption. Raises WvccException (3) when OpenSSL
// offers no DES.
DesBlock desEncrypt(const DesBlock& key, const DesBlock& data);

// The password token T of `userId` and `password` (10 bytes each).
DesBlock passwordToken(const std::string& userId, const std::string& password);

// S(T, n): the substitute for token T and sequence number n.
DesBlock sequencedSubstitute(const DesBlock& token, std::uint64_t sequence, const SeedPair& seeds,
                             const std::string& userId);

// The password substitute of a sign-on: S(token(userId, password), 1).
DesBlock passwordSubstitute(const std::string& userId, const std::string& password, const SeedPair& seeds);

// The parameters of a change-password request (old password O, new N):
//   oldSubstitute  S(T_old, 1)
//   newProtected   S(T_old, 2) XOR N[0..8), and for an N of 9 or 10
//                  characters S(T_old, 3) XOR (N[8..10), six 0x40) after it
//   oldProtected   S(T_new, n) XOR O[0..8), n the next sequence number, and
//                  for an O of 9 or 10 characters S(T_new, n + 1) XOR
//                  (O[8..10), six 0x40) after it
struct ChangePasswordBlocks {
    DesBlock oldSubstitute{};
    std::string newProtected;  // 8 or 16 bytes
    std::string oldProtected;  // 8 or 16 bytes

    ~ChangePasswordBlocks();
};

ChangePasswordBlocks changePasswordBlocks(const std::string& userId, const std::string& oldPassword,
                                          const std::string& newPassword, const SeedPair& seeds);

// The byte count of a 10-byte field before its first 0x40.
std::size_t fieldLength(const std::string& field);

// Overwrites a secret.
void wipe(DesBlock& secret);
void wipe(std::string& secret);

}  // namespace hlx::hostconn
