#pragma once
// The DES password substitute of the host sign-on protocol, as the host
// computes it to check what a client sends. DES itself comes from OpenSSL.
#include <array>
#include <cstdint>

#include "byte_codec.h"

namespace halixsim {

using Block = std::array<std::uint8_t, 8>;

// One DES block encryption (ECB, no padding). Throws std::runtime_error when
// the cipher is not available.
Block desEncrypt(const Block& key, const Block& data);

// REQUIRES: userId and password are 10 EBCDIC bytes, 0x40-padded.
// The password token as the client computes it (no "Q" rule).
Block passwordToken(const Bytes& userId, const Bytes& password);

// The host's view of a stored password: one starting with a digit gets "Q"
// in front (cut to 10 again) before the token is computed.
Bytes hostPasswordForm(const Bytes& password);
Block hostPasswordToken(const Bytes& userId, const Bytes& password);

// S(T, n): the substitute for token T and sequence number n.
Block passwordSubstitute(const Block& token, std::uint64_t sequence, const Block& serverSeed,
                         const Block& clientSeed, const Bytes& userId);

Block xorBlock(const Block& a, const Block& b);
Block toBlock(const Bytes& bytes, std::size_t offset = 0);
// Constant-time comparison for secrets.
bool sameBlock(const Block& a, const Block& b);
// Overwrites a secret before its memory is released.
void wipe(Bytes& secret);
void wipe(Block& secret);

}  // namespace halixsim
