// Session set-up of the DDM server: exchange of server attributes, access
// security with the server seed, security check of a clear password or the
// substitute of the host's password level: DES (mechanism 6) at levels 0-1,
// SHA-1 or SHA-512 (mechanism 8) at levels 2 and up (reply codes of
// hlx/host_facts.h).
#include <algorithm>
#include <cstdio>

#include "ddm_code_points.h"
#include "ddm_session.h"
#include "hlx/host_facts.h"
#include "host_text.h"
#include "sha_password_substitute.h"
#include "signon_check.h"

namespace halixsim::ddm {

namespace sec = hlx::hostfacts::security;

namespace {

// The managers this host serves and their levels. The security manager is
// at 9, the level the SHA password substitute (mechanism 8) needs.
struct ManagerLevel {
    std::uint16_t manager;
    std::uint16_t level;
};
constexpr ManagerLevel kServedLevels[] = {
    {cp::kAgent, 3},           {cp::kSecmgr, sec::kShaSecmgrLevel}, {cp::kCmntcpip, 5},
    {cp::kSupervisor, 3},      {cp::kRecordFileManager, 3},
};

std::uint16_t servedLevel(std::uint16_t manager) {
    for (const auto& served : kServedLevels)
        if (served.manager == manager) return served.level;
    return 0;
}

// "V07R04M00": version, release and modification as two digits each, where
// clients read them (2nd, 5th and 8th character).
std::string releaseText(const SimSettings& settings) {
    // The configured release text wins when it can be parsed; otherwise the numeric server version
    // is used. Both hold one byte per part: 0x070400 gives V07R04M00.
    std::uint32_t version = parseReleaseLevel(settings.releaseLevel).value_or(settings.serverVersion);
    char text[16];
    std::snprintf(text, sizeof text, "V%02uR%02uM%02u", (version >> 16) & 0xFFu, (version >> 8) & 0xFFu, version & 0xFFu);
    return text;
}

// Maps the host's return code to the security check code of the reply. Primary and secondary must
// both match, and a failure not listed here is reported as a wrong password, so an unexpected code
// never counts as accepted.
std::uint8_t checkCode(ReturnCode code) {
    if (code.ok()) return sec::kAccepted;
    if (code.primary == rc::kUserIdUnknown.primary && code.secondary == rc::kUserIdUnknown.secondary) return sec::kUserIdUnknown;
    if (code.primary == rc::kUserIdDisabled.primary && code.secondary == rc::kUserIdDisabled.secondary) return sec::kUserIdDisabled;
    if (code.primary == rc::kPasswordExpired.primary && code.secondary == rc::kPasswordExpired.secondary) return sec::kPasswordExpired;
    return sec::kPasswordWrong;
}

// The host's check of a clear password at its level, compared by token.
ReturnCode checkClearPassword(HostModel& model, const std::string& user, const Bytes& password,
                              std::uint8_t passwordLevel, std::optional<UserProfile>& profile) {
    // The profile is handed back even when the check then fails, so callers must go by the return
    // code and not by whether a profile is there.
    profile = model.user(user);
    if (!profile) return rc::kUserIdUnknown;
    if (profile->disabled) return rc::kUserIdDisabled;
    std::string text = fromHost(password, kDatastreamCcsid);
    const bool matches = clearPasswordMatches(*profile, text, passwordLevel);
    std::fill(text.begin(), text.end(), '\0');
    if (!matches) return rc::kPasswordWrong;
    // Expiry is looked at last: only a client that sent the right password learns that it has
    // expired.
    return profile->passwordExpired ? rc::kPasswordExpired : rc::kOk;
}

// The substitute mechanism of a password level: 6 (DES) at 0-1, 8 (SHA) above.
std::uint16_t substituteMechanism(std::uint8_t passwordLevel) {
    return passwordLevel <= 1 ? sec::kDesSubstitute : sec::kShaSubstitute;
}

}  // namespace

void DdmSession::exchangeAttributes(const Parameters& p, Answer& answer) {
    exchanged_ = true;
    securityManagerLevel_.reset();
    // Each manager the client names, at its level or the lower one this host
    // serves; 0 for a manager the host does not have.
    Bytes levels;
    if (const Bytes* asked = p.find(cp::kMgrlvlls)) {
        if (asked->size() % 4 != 0) {
            answer.reply(faultReply({cp::kSyntaxError, syntax::kObjectLengthMismatch, cp::kMgrlvlls, ""}, cp::kExcsat));
            return;
        }
        ByteReader pairs(*asked);
        while (!pairs.atEnd()) {
            const std::uint16_t manager = pairs.u16();
            const std::uint16_t level = std::min(pairs.u16(), servedLevel(manager));
            if (manager == cp::kSecmgr) securityManagerLevel_ = level;
            levels.push_back(static_cast<std::uint8_t>(manager >> 8));
            levels.push_back(static_cast<std::uint8_t>(manager));
            levels.push_back(static_cast<std::uint8_t>(level >> 8));
            levels.push_back(static_cast<std::uint8_t>(level));
        }
    }
    Bytes content = ddmObject(cp::kExtnam, toHost(externalName_, kDatastreamCcsid));
    auto append = [&content](const Bytes& b) { content.insert(content.end(), b.begin(), b.end()); };
    append(ddmObject(cp::kSrvclsnm, toHost("QAS", kDatastreamCcsid)));
    append(ddmObject(cp::kSrvrlslv, toHost(releaseText(host_.settings), kDatastreamCcsid)));
    append(ddmObject(cp::kSrvnam, toHost("HALIXSIM", kDatastreamCcsid)));
    if (!levels.empty()) append(ddmObject(cp::kMgrlvlls, levels));
    answer.reply(ddmObject(cp::kExcsatrd, content));
}

void DdmSession::accessSecurity(const Parameters& p, Answer& answer) {
    ByteReader mechanism(*p.find(cp::kSecmec));
    std::uint16_t wanted = mechanism.u16();
    mechanism_.reset();
    const std::uint16_t substitute = substituteMechanism(host_.settings.passwordLevel);
    if (wanted != sec::kClearPassword && wanted != substitute) {
        log("access security with mechanism " + std::to_string(wanted) + ": refused, " + std::to_string(substitute) +
            " offered");
        answer.reply(ddmObject(cp::kAccsecrd, ddmU16(cp::kSecmec, substitute)));
        return;
    }
    // The SHA substitute under a security manager level agreed below the one
    // it needs: only the clear password is served at that level.
    if (wanted == sec::kShaSubstitute && securityManagerLevel_ && *securityManagerLevel_ < sec::kShaSecmgrLevel) {
        log("access security with mechanism 8 at security manager level " + std::to_string(*securityManagerLevel_) +
            ": refused, it needs level " + std::to_string(sec::kShaSecmgrLevel));
        answer.reply(ddmObject(cp::kAccsecrd, ddmU16(cp::kSecmec, sec::kClearPassword)));
        return;
    }
    if (wanted == substitute) {
        const Bytes* token = p.find(cp::kSectkn);
        if (!token) {
            answer.reply(faultReply({cp::kSyntaxError, syntax::kRequiredObjectMissing, cp::kSectkn, ""}, cp::kAccsec));
            return;
        }
        if (token->size() != 8) {
            answer.reply(faultReply({cp::kValueNotSupported, 0, cp::kSectkn, ""}, cp::kAccsec));
            return;
        }
        clientSeed_ = toBlock(*token);
    }
    serverSeed_ = randomSeed();
    mechanism_ = wanted;
    Bytes content = ddmU16(cp::kSecmec, wanted);
    Bytes seed = ddmObject(cp::kSectkn, Bytes(serverSeed_.begin(), serverSeed_.end()));
    content.insert(content.end(), seed.begin(), seed.end());
    answer.reply(ddmObject(cp::kAccsecrd, content));
}

void DdmSession::securityCheck(const Parameters& p, Answer& answer) {
    if (!mechanism_) {
        answer.reply(faultReply({cp::kConversationalProtocolError, protocol::kSecurityState, 0, ""}, cp::kSecchk));
        return;
    }
    ByteReader mechanism(*p.find(cp::kSecmec));
    std::uint16_t used = mechanism.u16();
    const Bytes* userId = p.find(cp::kUsrid);
    const Bytes* password = p.find(cp::kPassword);
    // Starts as accepted, but each branch of the chain below assigns it, so acceptance can only
    // come from one of the two password checks.
    std::uint8_t code = sec::kAccepted;
    std::optional<UserProfile> profile;
    // A missing user ID and one of blanks alone both end as an empty name and get the same code.
    std::string name = userId ? upperAscii(trimBlanks(fromHost(*userId, kDatastreamCcsid))) : std::string();
    // The order matters: the mechanism must be the agreed one before the password is read in its
    // form, and the name must have 1 to 10 characters before it is put into a 10-character host
    // field.
    if (used != *mechanism_) {
        code = sec::kSecurityFailure;
    } else if (!userId || name.empty()) {
        code = sec::kUserIdMissing;
    } else if (!password || password->empty()) {
        code = sec::kPasswordMissing;
    } else if (name.size() > 10) {
        code = sec::kUserIdUnknown;
    } else if (used == sec::kClearPassword) {
        // The two checks fill the profile in different ways, this one through its last argument
        // and checkSubstitute in its result; signOn below needs it from either.
        code = checkCode(checkClearPassword(host_.model, name, *password, host_.settings.passwordLevel, profile));
    } else if (password->size() != substituteLength(host_.settings.passwordLevel)) {
        // The length of a substitute follows from the password level, so a wrong length is
        // answered as a wrong password without asking the host model.
        code = sec::kPasswordWrong;
    } else {
        SignonCheck check = checkSubstitute(host_.model, toHostField(name, 10, kDatastreamCcsid), *password, serverSeed_,
                                            clientSeed_, host_.settings.passwordLevel);
        profile = check.profile;
        code = checkCode(check.code);
    }
    char codeText[8];
    std::snprintf(codeText, sizeof codeText, "0x%02X", code);
    // The name is cut to 10 characters because a longer one, refused above, is still logged here.
    log("security check (mechanism " + std::to_string(used) + ") for user " + (name.empty() ? "(none)" : name.substr(0, 10)) +
        ": " + (code == sec::kAccepted ? "accepted" : std::string("refused ") + codeText));
    // The code is tested first because a profile can also be present after a refusal, for example
    // with a wrong password.
    if (code == sec::kAccepted && profile) signOn(*profile);
    // A refused check needs a new access security before the next one.
    if (code != sec::kAccepted) mechanism_.reset();
    // Acceptance and refusal use the same reply message; the client tells them apart by the
    // severity and the check code.
    Bytes content = ddmU16(cp::kSvrcod, code == sec::kAccepted ? 0 : severity::kError);
    Bytes checkCodeObject = ddmU8(cp::kSecchkcd, code);
    content.insert(content.end(), checkCodeObject.begin(), checkCodeObject.end());
    answer.reply(ddmObject(cp::kSecchkrm, content));
}

}  // namespace halixsim::ddm
