#include "signon_session.h"

#include <chrono>
#include <ctime>

#include "host_text.h"
#include "signon_check.h"

namespace halixsim {

namespace {

constexpr std::uint8_t kBlank = 0x40;

// A date parameter: 2-byte year, then month, day, hour, minute, second.
Bytes dateValue(std::time_t when) {
    std::tm parts{};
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

}  // namespace

HostServerSession::Outcome SignonSession::handle(const HostRequest& request) {
    switch (request.requestId) {
        case 0x7003: return exchangeAttributes(request);
        case 0x7004: return retrieveSignonInformation(request);
        case 0x7005: return changePassword(request);
        case 0x7006: return Outcome{std::nullopt, true};
        default: throw MalformedRequest("request identifier not served here");
    }
}

HostServerSession::Outcome SignonSession::codeReply(const HostRequest& request, ReturnCode code, std::uint16_t replyId) {
    ReplyBuilder builder;
    builder.body().u32(code.asWord());
    return Outcome{reply(builder, request, 4, replyId), false};
}

HostServerSession::Outcome SignonSession::exchangeAttributes(const HostRequest& request) {
    ByteReader body = request.body();
    body.skip(request.templateLength);
    Parameters parameters = readParameters(body);
    const Bytes* seed = findParameter(parameters, 0x1103);
    if (!seed || seed->size() != 8) throw MalformedRequest("exchange of attributes without an 8-byte client seed");
    clientSeed_ = toBlock(*seed);
    serverSeed_ = randomSeed();
    log("exchange of attributes");
    ReplyBuilder builder;
    builder.body().u32(0);
    ByteWriter version, level, passwordLevel, jobName;
    version.u32(host_.settings.serverVersion);
    level.u16(host_.settings.serverLevel);
    passwordLevel.u8(0);
    jobName.u32(37).bytes(toHost(nextJobNumber() + "/QUSER/QZSOSIGN", 37));
    builder.parameter(0x1101, version.data())
        .parameter(0x1102, level.data())
        .parameter(0x1103, Bytes(serverSeed_.begin(), serverSeed_.end()))
        .parameter(0x1119, passwordLevel.data())
        .parameter(0x111F, jobName.data());
    return Outcome{reply(builder, request, 4, 0xF003), false};
}

HostServerSession::Outcome SignonSession::retrieveSignonInformation(const HostRequest& request) {
    ByteReader body = request.body();
    std::uint8_t substituteType = body.u8();
    Parameters parameters = readParameters(body);
    const Bytes* userId = findParameter(parameters, 0x1104);
    const Bytes* substitute = findParameter(parameters, 0x1105);
    if (!clientSeed_ || substituteType != 1 || !userId || !substitute) {
        log("retrieve sign-on information: refused (no seeds, no DES substitute or no user ID)");
        return codeReply(request, rc::kRequestNotValid, 0xF004);
    }
    SignonCheck check = checkSubstitute(host_.model, *userId, *substitute, serverSeed_, *clientSeed_);
    log("retrieve sign-on information for " + userIdText(*userId) + ": " +
        (check.code.ok() ? "accepted" : "refused " + std::to_string(check.code.primary) + "/" + std::to_string(check.code.secondary)));
    if (!check.code.ok()) return codeReply(request, check.code, 0xF004);
    std::time_t now = std::time(nullptr);
    ReplyBuilder builder;
    builder.body().u32(0);
    ByteWriter ccsid;
    ccsid.u32(host_.settings.jobCcsid.value_or(check.profile->jobCcsid));
    builder.parameter(0x1106, dateValue(now))
        .parameter(0x1107, dateValue(now - 86400))
        .parameter(0x1108, dateValue(now + 90 * 86400))
        .parameter(0x1114, ccsid.data());
    return Outcome{reply(builder, request, 4, 0xF004), false};
}

HostServerSession::Outcome SignonSession::changePassword(const HostRequest& request) {
    ByteReader body = request.body();
    std::uint8_t substituteType = body.u8();
    Parameters parameters = readParameters(body);
    const Bytes* userId = findParameter(parameters, 0x1104);
    const Bytes* oldSubstitute = findParameter(parameters, 0x1105);
    const Bytes* oldBlocks = findParameter(parameters, 0x110C);
    const Bytes* newBlocks = findParameter(parameters, 0x110D);
    auto blockSize = [](const Bytes* b) { return b && (b->size() == 8 || b->size() == 16); };
    if (!clientSeed_ || substituteType != 1 || !userId || userId->size() != 10 || !oldSubstitute ||
        !blockSize(oldBlocks) || !blockSize(newBlocks)) {
        log("change password: refused (no seeds or parameters missing)");
        return codeReply(request, rc::kRequestNotValid, 0xF005);
    }
    SignonCheck check = checkSubstitute(host_.model, *userId, *oldSubstitute, serverSeed_, *clientSeed_);
    std::string name = userIdText(*userId);
    // An expired password may be changed: that is what the change is for.
    if (!check.code.ok() && !(check.code.primary == rc::kPasswordExpired.primary &&
                              check.code.secondary == rc::kPasswordExpired.secondary)) {
        log("change password for " + name + ": refused " + std::to_string(check.code.primary) + "/" +
            std::to_string(check.code.secondary));
        return codeReply(request, check.code, 0xF005);
    }
    const Block& oldToken = check.profile->passwordToken;
    // The new password: S(T_old, 2) XOR its first 8 characters, and for 9 or
    // 10 characters S(T_old, 3) XOR characters 9 and 10 followed by blanks.
    Block mask = passwordSubstitute(oldToken, 2, serverSeed_, *clientSeed_, *userId);
    Block first = xorBlock(toBlock(*newBlocks, 0), mask);
    Bytes newPassword(first.begin(), first.end());
    std::uint64_t sequence = 3;
    if (newBlocks->size() == 16) {
        Block tailMask = passwordSubstitute(oldToken, 3, serverSeed_, *clientSeed_, *userId);
        Block tail = xorBlock(toBlock(*newBlocks, 8), tailMask);
        newPassword.push_back(tail[0]);
        newPassword.push_back(tail[1]);
        for (std::size_t i = 2; i < 8; ++i)
            if (tail[i] != kBlank) newPassword.push_back(0x00);  // not a valid second block
        sequence = 4;
        wipe(tail);
    } else {
        newPassword.resize(10, kBlank);
    }
    wipe(mask);
    wipe(first);
    ReturnCode code = rc::kOk;
    auto newLength = newPassword.size() == 10 ? passwordLength(newPassword) : std::nullopt;
    if (!newLength || (newBlocks->size() == 16) != (*newLength > 8)) {
        code = rc::kNewPasswordNotValid;
    } else {
        // The old password again, under the new token: it proves the client
        // knows both.
        Block newToken = hostPasswordToken(*userId, newPassword);
        Block oldFirst = xorBlock(toBlock(*oldBlocks, 0), passwordSubstitute(newToken, sequence, serverSeed_, *clientSeed_, *userId));
        Bytes oldPassword(oldFirst.begin(), oldFirst.end());
        if (oldBlocks->size() == 16) {
            Block oldTail = xorBlock(toBlock(*oldBlocks, 8),
                                     passwordSubstitute(newToken, sequence + 1, serverSeed_, *clientSeed_, *userId));
            oldPassword.push_back(oldTail[0]);
            oldPassword.push_back(oldTail[1]);
            wipe(oldTail);
        } else {
            oldPassword.resize(10, kBlank);
        }
        Block oldAgain = hostPasswordToken(*userId, oldPassword);
        if (!sameBlock(oldAgain, oldToken)) {
            code = rc::kPasswordWrong;
        } else {
            // Passwords of this level are not case-sensitive: the stored token
            // is that of the upper-case form, as sign-on computes it.
            Bytes stored = toHost(upperAscii(fromHost(newPassword, 500)), 500);
            Block storedToken = hostPasswordToken(*userId, stored);
            host_.model.changePassword(name, storedToken);
            wipe(stored);
            wipe(storedToken);
        }
        wipe(newToken);
        wipe(oldFirst);
        wipe(oldPassword);
        wipe(oldAgain);
    }
    wipe(newPassword);
    log("change password for " + name + ": " +
        (code.ok() ? "changed" : "refused " + std::to_string(code.primary) + "/" + std::to_string(code.secondary)));
    return codeReply(request, code, 0xF005);
}

}  // namespace halixsim
