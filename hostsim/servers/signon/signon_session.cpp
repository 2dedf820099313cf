/*
 * Serves the sign-on requests: exchange of seeds and attributes, sign-on information, and password
 * changes. The exchange stores the client and server seeds in seeds_, and the later requests check
 * password substitutes against that pair, so a password change without a client seed is refused. A
 * change first checks the old password's substitute, then recovers the new password with the old
 * token and the old password with the new token, and updates the model only when the recovered old
 * password gives the stored token again. Password levels from 2 up take a separate path with SHA
 * tokens and UTF-16 text.
 */
#include "signon_session.h"

#include <chrono>
#include <ctime>

#include "host_text.h"
#include "message_catalog.h"
#include "message_items.h"
#include "sha_password_substitute.h"
#include "signon_check.h"

namespace halixsim {

namespace {

constexpr std::uint8_t kBlank = 0x40;
constexpr std::uint32_t kExpirationWarningDays = 7;

// The messages a refused sign-on sends when the client asks for them.
const std::pair<ReturnCode, const char*> kSignonMessages[] = {
    {rc::kUserIdUnknown, "CPF2204"},
    {rc::kUserIdDisabled, "CPF22E3"},
    {rc::kPasswordWrong, "CPF22E2"},
    {rc::kPasswordExpired, "CPF22E4"},
};

// The &1 in these texts takes the user name that writeErrorMessages passes to the model.
const RegisterMessages kSignonMessageDescriptions{{
    {"CPF2204", "15", 40, "QCPFMSG", "QSYS", "User profile &1 not found."},
    {"CPF22E2", "15", 40, "QCPFMSG", "QSYS", "Password not correct for user profile &1."},
    {"CPF22E3", "15", 40, "QCPFMSG", "QSYS", "User profile &1 is disabled."},
    {"CPF22E4", "15", 40, "QCPFMSG", "QSYS", "Password for user profile &1 has expired."},
}};

// A date parameter: 2-byte year, then month, day, hour, minute, second.
Bytes dateValue(std::time_t when) {
    std::tm parts{};
    // UTC, whatever the time zone of the machine. tm_year counts from 1900 and tm_mon from 0, so
    // both are shifted below; the result has 7 bytes.
    gmtime_r(&when, &parts);
    ByteWriter writer;
    writer.u16(static_cast<std::uint16_t>(parts.tm_year + 1900))
        .u8(static_cast<std::uint8_t>(parts.tm_mon + 1))
        .u8(static_cast<std::uint8_t>(parts.tm_mday))
        .u8(static_cast<std::uint8_t>(parts.tm_hour))
        .u8(static_cast<std::uint8_t>(parts.tm_min))
        .u8(static_cast<std::uint8_t>(parts.tm_sec));
    return writer.take();
}

// A password recovered from change-password blocks: characters up to the
// first blank, then only blanks. Nothing when it is not of that form.
std::optional<std::size_t> passwordLength(const Bytes& password) {
    // C1 C2 followed by blanks gives 2; C1 40 C2 gives nothing, and so does a value of blanks
    // alone.
    std::size_t length = 0;
    while (length < password.size() && password[length] != kBlank) {
        if (password[length] < 0x41) return std::nullopt;  // control characters are no password
        ++length;
    }
    for (std::size_t i = length; i < password.size(); ++i)
        if (password[i] != kBlank) return std::nullopt;
    if (length == 0) return std::nullopt;
    return length;
}

// A new password of levels 2 and up: 1 to 128 characters, none of them a
// control character.
bool validNewPassword(const std::string& password) {
    // Counts characters, not bytes, by skipping UTF-8 continuation bytes. An empty string is
    // refused too, and changeLongPassword relies on that for a password it could not recover.
    std::size_t characters = 0;
    for (unsigned char c : password) {
        if (c < 0x20 || c == 0x7F) return false;
        characters += (c & 0xC0) != 0x80;
    }
    return characters >= 1 && characters <= kLongestPassword;
}

}  // namespace

HostServerSession::Outcome SignonSession::handle(const HostRequest& request) {
    switch (request.requestId) {
        case 0x7003: return exchangeAttributes(request);
        case 0x7004: return retrieveSignonInformation(request);
        case 0x7005: return changePassword(request);
        case 0x7006: return Outcome{std::nullopt, true};
        default: {
            // The sign-on family answers with the request id's 0x7 made 0xF.
            log("request identifier not served here; refused");
            // An identifier of 0x7010 would be answered as 0xF010.
            Outcome outcome = signonCodeReply(request, rc::kRequestIdNotValid, request.requestId | 0x8000);
            outcome.endConnection = true;
            return outcome;
        }
    }
}

std::optional<HostServerSession::Outcome> SignonSession::refuse(const HostRequest& request, RequestFault) {
    // The kind of fault makes no difference: these three requests have one code each, and other
    // identifiers get no reply from here.
    switch (request.requestId) {
        case 0x7003: return signonCodeReply(request, rc::kRequestNotValid, 0xF003);
        case 0x7004: return signonCodeReply(request, rc::kSignonInfoNotValid, 0xF004);
        case 0x7005: return signonCodeReply(request, rc::kRequestNotValid, 0xF005);
        default: return std::nullopt;
    }
}

// The first two items stand at fixed places (24: version, 34: level); the
// client seed is left out by clients that sign on without a password.
HostServerSession::Outcome SignonSession::exchangeAttributes(const HostRequest& request) {
    ByteReader body = request.body();
    Parameters parameters = readParameters(body);
    const Bytes* seed = findParameter(parameters, 0x1103);
    ReturnCode code = rc::kOk;
    // Cleared first, so an exchange with a bad seed or none leaves no earlier client seed behind,
    // and a later password change is refused with kSeedNeeded.
    seeds_.client.reset();
    if (seed && seed->size() != 8)
        code = rc::kRequestNotValid;
    else if (seed && !isValidSeed(toBlock(*seed)))
        code = rc::kSeedNotValid;
    else if (seed)
        seeds_.client = toBlock(*seed);
    // Renewed on each exchange, even a refused one, so substitutes computed over an earlier server
    // seed no longer match.
    seeds_.server = randomSeed();
    log("exchange of attributes: " + outcomeText(code));
    ReplyBuilder builder;
    builder.body().u32(code.asWord());
    ByteWriter version, level, passwordLevel;
    version.u32(host_.settings.serverVersion);
    level.u16(host_.settings.serverLevel);
    passwordLevel.u8(host_.settings.passwordLevel);
    // The order matters: 20 header bytes and the 4-byte code put the first item at 24, and its 4 +
    // 2 + 4 bytes put the second at 34.
    builder.parameter(0x1101, version.data())
        .parameter(0x1102, level.data())
        .parameter(0x1103, Bytes(seeds_.server.begin(), seeds_.server.end()))
        .parameter(0x1119, passwordLevel.data())
        .parameter(0x111F, ccsidAndText(37, toHost(nextJobNumber() + "/QUSER/QZSOSIGN", 37)));
    return Outcome{reply(builder, request, 4, 0xF003), false};
}

// Sign-on information: the dates, the host CCSID and the user; on a refusal,
// when the client asks for them (0x1128 = 1), the messages that explain it.
HostServerSession::Outcome SignonSession::retrieveSignonInformation(const HostRequest& request) {
    ByteReader body = request.body();
    std::uint8_t substituteType = body.u8();
    Parameters parameters = readParameters(body);
    SignonCheck check = checkCredentials(host_.model, substituteType, parameters, seeds_,
                                         host_.settings.passwordLevel, rc::kSignonInfoNotValid);
    log("retrieve sign-on information for " + nameForLog(check.userName) +
        ": " + outcomeText(check.code));
    ReplyBuilder builder;
    builder.body().u32(check.code.asWord());
    if (!check.code.ok()) {
        // Messages go out only when the item's first byte is 1; with a missing or empty item the
        // code is sent alone.
        const Bytes* wantMessages = findParameter(parameters, 0x1128);
        if (wantMessages && !wantMessages->empty() && (*wantMessages)[0] == 1) writeErrorMessages(builder, check);
        return Outcome{reply(builder, request, 4, 0xF004), false};
    }
    std::time_t now = std::time(nullptr);
    ByteWriter ccsid, warningDays;
    // A CCSID set for the run wins over the one in the profile. The profile is read only here,
    // past the return for refusals.
    ccsid.u32(host_.settings.jobCcsid.value_or(check.profile->jobCcsid));
    warningDays.u32(kExpirationWarningDays);
    // These dates come from the clock, not from the profile: now, one day (86400 seconds) back and
    // 90 days ahead, well past the 7 warning days.
    builder.parameter(0x1106, dateValue(now))
        .parameter(0x1107, dateValue(now - 86400))
        .parameter(0x1108, dateValue(now + 90 * 86400))
        .parameter(0x1114, ccsid.data())
        .parameter(0x112C, warningDays.data())
        .parameter(0x1104, ccsidAndText(37, toHostField(check.profile->userId, 10, 37)));
    return Outcome{reply(builder, request, 4, 0xF004), false};
}

// Looks up the refusal code in kSignonMessages. A code without an entry still sends the count
// item, holding 0, with no message items after it.
void SignonSession::writeErrorMessages(ReplyBuilder& builder, const SignonCheck& check) {
    std::vector<HostMessage> messages;
    for (const auto& [code, id] : kSignonMessages)
        if (code == check.code) messages.push_back(host_.model.message(id, {check.userName}));
    ByteWriter count;
    count.u16(static_cast<std::uint16_t>(messages.size()));
    builder.parameter(0x112A, count.data());
    for (const auto& message : messages) builder.parameter(0x112B, ccsidMessageBody(message, kFallbackTextCcsid));
}

// Changes a password below level 2, where it travels in one or two 8-byte blocks masked with
// substitutes. The checks that need no password run first. After them the steps depend on each
// other: the old token unlocks the new password, and the token made from the new password unlocks
// the old one.
HostServerSession::Outcome SignonSession::changePassword(const HostRequest& request) {
    if (host_.settings.passwordLevel >= 2) return changeLongPassword(request);
    ByteReader body = request.body();
    std::uint8_t substituteType = body.u8();
    Parameters parameters = readParameters(body);
    const Bytes* userId = findParameter(parameters, 0x1104);
    const Bytes* oldSubstitute = findParameter(parameters, 0x1105);
    const Bytes* oldBlocks = findParameter(parameters, 0x110C);
    const Bytes* newBlocks = findParameter(parameters, 0x110D);
    // Dereferences its argument, so it may be used only after missing items have been ruled out.
    auto blockSize = [](const Bytes* b) { return b->size() == 8 || b->size() == 16; };
    // The first failing test decides the code, and the order also guards the later ones: missing
    // items are found before their sizes are read, and the client seed is known to be there before
    // it is used below.
    ReturnCode refusal = rc::kOk;
    if (!userId || !oldSubstitute || !oldBlocks || !newBlocks)
        refusal = rc::kRequestNotValid;
    else if (!seeds_.client)
        refusal = rc::kSeedNeeded;
    else if (substituteType != 1 || host_.settings.passwordLevel > 1)
        refusal = rc::kSubstituteTypeNotValid;
    else if (userId->size() != 10)
        refusal = rc::kUserIdLengthNotValid;
    else if (!blockSize(oldBlocks) || !blockSize(newBlocks))
        refusal = rc::kPasswordLengthNotValid;
    SignonCheck check;
    if (refusal.ok()) {
        check = checkSubstitute(host_.model, *userId, *oldSubstitute, seeds_.server, *seeds_.client, 0);
        // An expired password may be changed: that is what the change is for.
        if (check.code != rc::kPasswordExpired) refusal = check.code;
    }
    // A request refused for a missing user id still passes here, so the name may be empty.
    std::string name = userId ? userIdText(*userId) : std::string();
    if (!refusal.ok()) {
        log("change password for " + nameForLog(name) + ": " + outcomeText(refusal));
        return signonCodeReply(request, refusal, 0xF005);
    }
    // Must come before the token is used: without a DES token in the profile there is nothing to
    // unmask the blocks with, and the client is told the password is wrong.
    if (!check.profile->hasDesToken) {
        log("change password for " + name + ": " + outcomeText(rc::kPasswordWrong));
        return signonCodeReply(request, rc::kPasswordWrong, 0xF005);
    }
    const Block& oldToken = check.profile->passwordToken;
    // The new password: S(T_old, 2) XOR its first 8 characters, and for 9 or
    // 10 characters S(T_old, 3) XOR characters 9 and 10 followed by blanks.
    Block mask = passwordSubstitute(oldToken, 2, seeds_.server, *seeds_.client, *userId);
    Block first = xorBlock(toBlock(*newBlocks, 0), mask);
    Bytes newPassword(first.begin(), first.end());
    std::uint64_t sequence = 3;
    if (newBlocks->size() == 16) {
        Block tailMask = passwordSubstitute(oldToken, 3, seeds_.server, *seeds_.client, *userId);
        Block tail = xorBlock(toBlock(*newBlocks, 8), tailMask);
        newPassword.push_back(tail[0]);
        newPassword.push_back(tail[1]);
        // A filler byte that is not blank makes the password longer than 10 bytes, which fails the
        // size test further down.
        for (std::size_t i = 2; i < 8; ++i)
            if (tail[i] != kBlank) newPassword.push_back(0x00);  // not a valid second block
        // The next unused sequence number: 3 after one new block, 4 after two. The old password
        // continues from it.
        sequence = 4;
        wipe(tail);
    } else {
        // Padded with blanks to the same 10 bytes as the two-block form, so the checks below serve
        // both.
        newPassword.resize(10, kBlank);
    }
    wipe(mask);
    wipe(first);
    ReturnCode code = rc::kOk;
    auto newLength = newPassword.size() == 10 ? passwordLength(newPassword) : std::nullopt;
    // Two blocks must hold more than 8 characters and one block at most 8. Eight characters sent
    // in 16 bytes give true != false and are refused.
    if (!newLength || (newBlocks->size() == 16) != (*newLength > 8)) {
        code = rc::kNewPasswordNotValid;
    } else {
        // The old password again, under the new token: it proves the client
        // knows both.
        Block newToken = hostPasswordToken(*userId, newPassword);
        // A second old block takes the number after this one, so behind a two-block new password
        // the old one uses 4 and 5.
        Block oldFirst = xorBlock(toBlock(*oldBlocks, 0), passwordSubstitute(newToken, sequence, seeds_.server, *seeds_.client, *userId));
        Bytes oldPassword(oldFirst.begin(), oldFirst.end());
        if (oldBlocks->size() == 16) {
            Block oldTail = xorBlock(toBlock(*oldBlocks, 8),
                                     passwordSubstitute(newToken, sequence + 1, seeds_.server, *seeds_.client, *userId));
            oldPassword.push_back(oldTail[0]);
            oldPassword.push_back(oldTail[1]);
            wipe(oldTail);
        } else {
            oldPassword.resize(10, kBlank);
        }
        // The recovered old password is not compared as text: it has to produce the stored token
        // again.
        Block oldAgain = hostPasswordToken(*userId, oldPassword);
        if (!sameBlock(oldAgain, oldToken)) {
            code = rc::kPasswordWrong;
        } else {
            // Passwords of this level are not case-sensitive: the stored
            // tokens are those of the upper-case form, as sign-on computes it.
            std::string stored = upperAscii(trimBlanks(fromHost(newPassword, 500)));
            // oldToken refers into check.profile, so its last use is the comparison above, before
            // the model changes.
            host_.model.changePassword(name, passwordTokens(name, stored));
            std::fill(stored.begin(), stored.end(), '\0');
        }
        wipe(newToken);
        wipe(oldFirst);
        wipe(oldPassword);
        wipe(oldAgain);
    }
    // Reached on success and failure alike, after the last use of the password.
    wipe(newPassword);
    log("change password for " + name + ": " + (code.ok() ? "changed" : outcomeText(code)));
    return signonCodeReply(request, code, 0xF005);
}

// A change at levels 2-4: the new password (UTF-16, case kept, up to 128
// characters) protected with the old token from sequence number 2 on, the
// old one with the new token after it; both lengths in bytes.
HostServerSession::Outcome SignonSession::changeLongPassword(const HostRequest& request) {
    const std::uint8_t level = host_.settings.passwordLevel;
    // Chooses the stored token and is passed to each hashing step below, so that the tokens
    // compared at the end are of one kind.
    const bool sha512 = level >= 4;
    ByteReader body = request.body();
    std::uint8_t type = body.u8();
    Parameters parameters = readParameters(body);
    const Bytes* userId = findParameter(parameters, 0x1104);
    const Bytes* oldSubstitute = findParameter(parameters, 0x1105);
    const Bytes* oldBlocks = findParameter(parameters, 0x110C);
    const Bytes* newBlocks = findParameter(parameters, 0x110D);
    const Bytes* oldLength = findParameter(parameters, 0x111C);
    const Bytes* newLength = findParameter(parameters, 0x111D);
    const Bytes* ccsid = findParameter(parameters, 0x111E);
    // Gives nothing for a missing item as well as for one that is not 4 bytes long, so one test
    // covers both.
    auto word = [](const Bytes* b) -> std::optional<std::uint32_t> {
        if (!b || b->size() != 4) return std::nullopt;
        ByteReader reader(*b);
        return reader.u32();
    };
    // The CCSID item may be left out; if sent, it must be 13488 or 1200. One of the wrong length
    // reads as nothing, which differs from both numbers, and is refused too.
    ReturnCode refusal = rc::kOk;
    if (!userId || !oldSubstitute || !oldBlocks || !newBlocks || !word(oldLength) || !word(newLength))
        refusal = rc::kRequestNotValid;
    else if (!seeds_.client)
        refusal = rc::kSeedNeeded;
    else if (type != substituteType(level))
        refusal = rc::kSubstituteTypeNotValid;
    else if (userId->size() != 10)
        refusal = rc::kUserIdLengthNotValid;
    else if (ccsid && word(ccsid) != 13488u && word(ccsid) != 1200u)
        refusal = rc::kRequestNotValid;
    SignonCheck check;
    if (refusal.ok()) {
        check = checkSubstitute(host_.model, *userId, *oldSubstitute, seeds_.server, *seeds_.client, level);
        // As at the lower levels, an expired password lets the change go on, while other failures
        // end it below.
        if (check.code != rc::kPasswordExpired) refusal = check.code;
    }
    const std::string name = userId ? userIdText(*userId) : std::string();
    if (!refusal.ok()) {
        log("change password for " + nameForLog(name) + ": " + outcomeText(refusal));
        return signonCodeReply(request, refusal, 0xF005);
    }
    const Bytes& oldToken = sha512 ? check.profile->sha512Token : check.profile->sha1Token;
    // One counter serves both calls of unprotectPassword: the new password has to be recovered
    // first, and the old one takes the numbers after it.
    std::uint64_t sequence = 2;
    std::optional<Bytes> newUnits =
        unprotectPassword(sha512, oldToken, *newBlocks, *word(newLength), sequence, seeds_.server, *seeds_.client, name);
    // A failed recovery becomes an empty text, which validNewPassword turns down, so it shares the
    // code of a malformed password.
    std::string newPassword = newUnits ? passwordText(*newUnits) : std::string();
    ReturnCode code = rc::kOk;
    if (!validNewPassword(newPassword)) {
        code = rc::kNewPasswordNotValid;
    } else {
        // The old password again, under the new token: the client knows both.
        Bytes newToken = shaToken(sha512, name, newPassword);
        // Possible only now, because it needs the token made from the new password.
        std::optional<Bytes> oldUnits = unprotectPassword(sha512, newToken, *oldBlocks, *word(oldLength), sequence,
                                                          seeds_.server, *seeds_.client, name);
        std::string oldPassword = oldUnits ? passwordText(*oldUnits) : std::string();
        Bytes oldAgain = oldPassword.empty() ? Bytes() : shaToken(sha512, name, oldPassword);
        // The model stays untouched up to this test; when the tokens differ, the old password
        // remains in force.
        if (!sameSecret(oldAgain, oldToken))
            code = rc::kPasswordWrong;
        else
            host_.model.changePassword(name, passwordTokens(name, newPassword));
        // The comparison and the update above are the last places that read these values.
        wipe(newToken);
        wipe(oldAgain);
        if (oldUnits) wipe(*oldUnits);
        std::fill(oldPassword.begin(), oldPassword.end(), '\0');
    }
    if (newUnits) wipe(*newUnits);
    // passwordTokens needs the text until the update is done, so it is overwritten here, where
    // both branches meet.
    std::fill(newPassword.begin(), newPassword.end(), '\0');
    log("change password for " + name + ": " + (code.ok() ? "changed" : outcomeText(code)));
    return signonCodeReply(request, code, 0xF005);
}

}  // namespace halixsim
