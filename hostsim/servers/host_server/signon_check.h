#pragma once
// Checks the credentials of a start server (0x7002) or retrieve sign-on
// information (0x7004): the substitute type byte, the user ID (0x1104) and
// the password substitute (0x1105), against the stored profile.
#include <cstdint>
#include <optional>
#include <string>

#include "host_datastream.h"
#include "host_model.h"
#include "host_return_codes.h"
#include "password_substitute.h"

namespace halixsim {

struct SignonCheck {
    ReturnCode code;
    std::optional<UserProfile> profile;  // set when the user exists
    std::string userName;                // the user ID as text; empty when it is not a name
};

// The seeds of a sign-on exchange; the client seed is missing until the client sent one.
struct SignonSeeds {
    std::optional<Block> client;
    Block server{};
};

// `substituteType`: byte 20 of the request. `whenMissing`: the code for a
// request without user ID or substitute. `passwordLevel`: the host's level
// (0 and 1 take the 8-byte DES substitute, type 1; 2 and 3 the 20-byte
// SHA-1 substitute, type 3; 4 the 64-byte SHA-512 substitute, type 7).
SignonCheck checkCredentials(HostModel& model, std::uint8_t substituteType, const Parameters& parameters,
                             const SignonSeeds& seeds, std::uint8_t passwordLevel, ReturnCode whenMissing);
// `userId`: 10 EBCDIC bytes as sent. Checks S(token of the level, 1).
SignonCheck checkSubstitute(HostModel& model, const Bytes& userId, const Bytes& substitute,
                            const Block& serverSeed, const Block& clientSeed, std::uint8_t passwordLevel);
// Whether `substitute` is S(token, sequence) of the profile's token for the level.
bool substituteMatches(const UserProfile& profile, const Bytes& substitute, std::uint64_t sequence,
                       const Block& serverSeed, const Block& clientSeed, const Bytes& userId,
                       std::uint8_t passwordLevel);
// Whether a clear password (UTF-8 as typed) is the profile's at the level:
// levels 0-1 upper case, at most 10 characters; 2 and up case kept.
bool clearPasswordMatches(const UserProfile& profile, const std::string& password, std::uint8_t passwordLevel);
// The user ID as text (upper case, no blanks); empty when it is not a name.
std::string userIdText(const Bytes& userId);
// 8 random bytes from OpenSSL, never zero and never above 0xDFFFFFFFFFFFFFFF
// (the host's own rule for seeds).
Block randomSeed();
// False for a seed the host refuses: zero, or above 0xDFFFFFFFFFFFFFFF.
bool isValidSeed(const Block& seed);
// The user's name for the log, "(not a name)" when it is none.
std::string nameForLog(const std::string& userName);
// "refused 3/11" or "accepted", for the log.
std::string outcomeText(ReturnCode code);

}  // namespace halixsim
