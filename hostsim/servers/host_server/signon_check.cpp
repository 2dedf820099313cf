/*
 * Decides whether a password or its substitute fits a stored profile, and expresses the result of
 * a sign-on as a return code. The request's parameters are checked for presence and shape, the
 * profile is looked up, the expected substitute is computed from its stored token and both seeds,
 * and the two are compared. The password level chooses the algorithm throughout: DES up to 1,
 * SHA-1 for 2 and 3, SHA-512 from 4. Seeds are passed in by the caller, and the functions that
 * generate and validate them are here too.
 */
#include "signon_check.h"

#include <openssl/rand.h>

#include <algorithm>
#include <stdexcept>

#include "host_text.h"
#include "sha_password_substitute.h"

namespace halixsim {

namespace {
constexpr std::size_t kUserIdLength = 10;
}  // namespace

std::string userIdText(const Bytes& userId) {
    if (userId.size() != kUserIdLength) return {};
    std::string text = upperAscii(trimBlanks(fromHostField(userId, 500)));
    // A blank that is still inside after trimming, as in "AB CD", means the field is not a name
    // and gives the empty string, as does a field of blanks alone.
    if (text.empty() || text.size() > kUserIdLength || text.find(' ') != std::string::npos) return {};
    return text;
}

SignonCheck checkCredentials(HostModel& model, std::uint8_t substituteType, const Parameters& parameters,
                             const SignonSeeds& seeds, std::uint8_t passwordLevel, ReturnCode whenMissing) {
    SignonCheck check;
    const Bytes* userId = findParameter(parameters, 0x1104);
    const Bytes* substitute = findParameter(parameters, 0x1105);
    if (userId) check.userName = userIdText(*userId);
    // The first failed test decides the code, and the order matters: both parameters must exist
    // before they are dereferenced, and the client seed before the last branch reads it. The user
    // name is already set, so a refusal still carries it. The type function is called by its
    // qualified name because the parameter of the same name hides it.
    if (!userId || !substitute)
        check.code = whenMissing;
    else if (!seeds.client)
        check.code = rc::kSeedNeeded;
    else if (substituteType != halixsim::substituteType(passwordLevel))
        check.code = rc::kSubstituteTypeNotValid;
    else if (userId->size() != kUserIdLength)
        check.code = rc::kUserIdLengthNotValid;
    else if (substitute->size() != substituteLength(passwordLevel))
        check.code = rc::kPasswordLengthNotValid;
    else
        return checkSubstitute(model, *userId, *substitute, seeds.server, *seeds.client, passwordLevel);
    return check;
}

bool substituteMatches(const UserProfile& profile, const Bytes& substitute, std::uint64_t sequence,
                       const Block& serverSeed, const Block& clientSeed, const Bytes& userId,
                       std::uint8_t passwordLevel) {
    if (passwordLevel <= 1) {
        if (!profile.hasDesToken || substitute.size() != 8) return false;
        // The DES form mixes in the user ID as passed by the caller, whereas the SHA form below
        // uses the ID stored in the profile.
        Block expected = passwordSubstitute(profile.passwordToken, sequence, serverSeed, clientSeed, userId);
        const bool matches = sameBlock(expected, toBlock(substitute));
        wipe(expected);
        return matches;
    }
    const bool sha512 = passwordLevel >= 4;
    const Bytes& token = sha512 ? profile.sha512Token : profile.sha1Token;
    if (token.empty()) return false;
    Bytes expected = shaSubstitute(sha512, token, sequence, serverSeed, clientSeed, profile.userId);
    const bool matches = sameSecret(expected, substitute);
    wipe(expected);
    return matches;
}

bool clearPasswordMatches(const UserProfile& profile, const std::string& password, std::uint8_t passwordLevel) {
    if (passwordLevel <= 1) {
        std::string text = upperAscii(trimBlanks(password));
        // A password of more than 10 characters is refused, not cut to 10.
        if (text.empty() || text.size() > 10 || !profile.hasDesToken) return false;
        Bytes passwordBytes = toHost(text, 500);
        // The token is recomputed from the user ID as a 10-byte field and compared with the stored
        // one; seeds and sequence number take no part, unlike in a substitute check.
        Block token = hostPasswordToken(toHostField(profile.userId, 10, 500), passwordBytes);
        const bool matches = sameBlock(token, profile.passwordToken);
        wipe(passwordBytes);
        wipe(token);
        std::fill(text.begin(), text.end(), '\0');
        return matches;
    }
    const bool sha512 = passwordLevel >= 4;
    const Bytes& stored = sha512 ? profile.sha512Token : profile.sha1Token;
    // From level 2 the password is neither trimmed nor folded, so "Abc" and "ABC" differ. A
    // profile without a token for the level matches nothing.
    if (stored.empty() || password.empty()) return false;
    Bytes token = shaToken(sha512, profile.userId, password);
    const bool matches = sameSecret(token, stored);
    wipe(token);
    return matches;
}

// The profile is filled in as soon as the user is found, so it is also present after a wrong
// password or for a disabled or expired user; only the code tells whether the sign-on succeeded.
SignonCheck checkSubstitute(HostModel& model, const Bytes& userId, const Bytes& substitute,
                            const Block& serverSeed, const Block& clientSeed, std::uint8_t passwordLevel) {
    SignonCheck check;
    check.userName = userIdText(userId);
    if (check.userName.empty()) {
        check.code = rc::kUserIdUnknown;
        return check;
    }
    if (substitute.size() != substituteLength(passwordLevel)) {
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
    // Expiry is looked at after the match, so a wrong password on an expired profile is reported
    // as wrong, not as expired.
    if (!substituteMatches(*check.profile, substitute, 1, serverSeed, clientSeed, userId, passwordLevel))
        check.code = rc::kPasswordWrong;
    else if (check.profile->passwordExpired)
        check.code = rc::kPasswordExpired;
    else
        check.code = rc::kOk;
    return check;
}

bool isValidSeed(const Block& seed) {
    bool zero = std::all_of(seed.begin(), seed.end(), [](std::uint8_t b) { return b == 0; });
    // The seed is read as a big-endian number, so its first byte alone settles the upper limit: DF
    // followed by anything is within it, E0 followed by zeros is above.
    return !zero && seed[0] <= 0xDF;
}

Block randomSeed() {
    Block seed{};
    do {
        if (RAND_bytes(seed.data(), static_cast<int>(seed.size())) != 1) throw std::runtime_error("no random bytes for a seed");
        // Clearing the top bit keeps the first byte at 0x7F or below (0xE5 becomes 0x65), so only
        // an all-zero seed can send the loop round again.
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
