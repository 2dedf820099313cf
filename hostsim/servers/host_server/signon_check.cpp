#include "signon_check.h"

#include <openssl/rand.h>

#include <stdexcept>

#include "host_text.h"

namespace halixsim {

std::string userIdText(const Bytes& userId) {
    if (userId.size() != 10) return {};
    std::string text = upperAscii(trimBlanks(fromHostField(userId, 500)));
    if (text.empty() || text.size() > 10 || text.find(' ') != std::string::npos) return {};
    return text;
}

SignonCheck checkSubstitute(HostModel& model, const Bytes& userId, const Bytes& substitute,
                            const Block& serverSeed, const Block& clientSeed) {
    SignonCheck check;
    std::string name = userIdText(userId);
    if (name.empty() || substitute.size() != 8) {
        check.code = rc::kRequestNotValid;
        return check;
    }
    check.profile = model.user(name);
    if (!check.profile) {
        check.code = rc::kUserIdUnknown;
        return check;
    }
    if (check.profile->disabled) {
        check.code = rc::kUserIdDisabled;
        return check;
    }
    Block expected = passwordSubstitute(check.profile->passwordToken, 1, serverSeed, clientSeed, userId);
    bool matches = sameBlock(expected, toBlock(substitute));
    wipe(expected);
    if (!matches)
        check.code = rc::kPasswordWrong;
    else if (check.profile->passwordExpired)
        check.code = rc::kPasswordExpired;
    else
        check.code = rc::kOk;
    return check;
}

Block randomSeed() {
    Block seed{};
    if (RAND_bytes(seed.data(), static_cast<int>(seed.size())) != 1) throw std::runtime_error("no random bytes for a seed");
    return seed;
}

}  // namespace halixsim
