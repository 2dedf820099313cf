#pragma once
// Checks a user ID and DES password substitute against the stored profile.
#include <optional>

#include "host_model.h"
#include "host_return_codes.h"
#include "password_substitute.h"

namespace halixsim {

struct SignonCheck {
    ReturnCode code;
    std::optional<UserProfile> profile;  // set when the user exists
};

// `userId`: 10 EBCDIC bytes as sent. `sequence`: 1 for a sign-on.
SignonCheck checkSubstitute(HostModel& model, const Bytes& userId, const Bytes& substitute,
                            const Block& serverSeed, const Block& clientSeed);
// The user ID as text (upper case, no blanks); empty when it is not a name.
std::string userIdText(const Bytes& userId);
// 8 random bytes from OpenSSL.
Block randomSeed();

}  // namespace halixsim
