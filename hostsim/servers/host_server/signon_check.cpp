#include "signon_check.h"

#include <openssl/rand.h>

#include <algorithm>
#include <stdexcept>

#include "host_text.h"

namespace halixsim {

namespace {
constexpr std::uint8_t kDesSubstitute = 1;
constexpr std::size_t kUserIdLength = 10;
constexpr std::size_t kDesSubstituteLength = 8;
}  // namespace

std::string userIdText(const Bytes& userId) {
    if (userId.size() != kUserIdLength) return {};
    std::string text = upperAscii(trimBlanks(fromHostField(userId, 500)));
    if (text.empty() || text.size() > kUserIdLength || text.find(' ') != std::string::npos) return {};
    return text;
}

SignonCheck checkCredentials(HostModel& model, std::uint8_t substituteType, const Parameters& parameters,
                             const SignonSeeds& seeds, std::uint8_t passwordLevel, ReturnCode whenMissing) {
    SignonCheck check;
    const Bytes* userId = findParameter(parameters, 0x1104);
    const Bytes* substitute = findParameter(parameters, 0x1105);
    if (userId) check.userName = userIdText(*userId);
    if (!userId || !substitute)
        check.code = whenMissing;
    else if (!seeds.client)
        check.code = rc::kSeedNeeded;
    else if (substituteType != kDesSubstitute || passwordLevel > 1)
        check.code = rc::kSubstituteTypeNotValid;
    else if (userId->size() != kUserIdLength)
        check.code = rc::kUserIdLengthNotValid;
    else if (substitute->size() != kDesSubstituteLength)
        check.code = rc::kPasswordLengthNotValid;
    else
        return checkSubstitute(model, *userId, *substitute, seeds.server, *seeds.client);
    return check;
}

SignonCheck checkSubstitute(HostModel& model, const Bytes& userId, const Bytes& substitute,
                            const Block& serverSeed, const Block& clientSeed) {
    SignonCheck check;
    check.userName = userIdText(userId);
    if (check.userName.empty()) {
        check.code = rc::kUserIdUnknown;
        return check;
    }
    if (substitute.size() != kDesSubstituteLength) {
        check.code = rc::kPasswordLengthNotValid;
        return check;
    }
    check.profile = model.user(check.userName);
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

bool isValidSeed(const Block& seed) {
    bool zero = std::all_of(seed.begin(), seed.end(), [](std::uint8_t b) { return b == 0; });
    return !zero && seed[0] <= 0xDF;
}

Block randomSeed() {
    Block seed{};
    do {
        if (RAND_bytes(seed.data(), static_cast<int>(seed.size())) != 1) throw std::runtime_error("no random bytes for a seed");
        seed[0] &= 0x7F;
    } while (!isValidSeed(seed));
    return seed;
}

std::string nameForLog(const std::string& userName) { return userName.empty() ? "(not a name)" : userName; }

std::string outcomeText(ReturnCode code) {
    if (code.ok()) return "accepted";
    return "refused " + std::to_string(code.primary) + "/" + std::to_string(code.secondary);
}

}  // namespace halixsim
