#include "logon/sign_on_refusal.h"

#include "base/error_log.h"
#include "base/message_numbers.h"
#include "base/message_text.h"
#include "base/thread_object.h"

namespace hlx::logon {

namespace {

struct LastRefusal {
    SignOnRefusal reason = SignOnRefusal::kNone;
};

// DDM security check codes (SECCHKCD) a refusal names.
constexpr std::uint8_t kSecchkPasswordExpired = 0x0E;
constexpr std::uint8_t kSecchkPasswordInvalid = 0x0F;
constexpr std::uint8_t kSecchkUserIdInvalid = 0x13;
constexpr std::uint8_t kSecchkUserIdRevoked = 0x14;

int messageOf(SignOnRefusal reason) {
    switch (reason) {
        case SignOnRefusal::kPasswordWrong: return msg::kSignOnPasswordWrong;
        case SignOnRefusal::kUserUnknown: return msg::kSignOnUserUnknown;
        case SignOnRefusal::kUserDisabled: return msg::kSignOnUserDisabled;
        case SignOnRefusal::kPasswordExpired: return msg::kSignOnPasswordExpired;
        default: return msg::kSignOnRefused;
    }
}

}  // namespace

SignOnRefusal refusalOfStartServer(std::uint16_t primary, std::uint16_t secondary) {
    if (primary == 0) return SignOnRefusal::kNone;
    if (primary == 2 && secondary == 1) return SignOnRefusal::kUserUnknown;
    if (primary == 2 && secondary == 2) return SignOnRefusal::kUserDisabled;
    if (primary == 3 && secondary == 13) return SignOnRefusal::kPasswordExpired;
    if (primary == 3 && (secondary == 11 || secondary == 12)) return SignOnRefusal::kPasswordWrong;
    return SignOnRefusal::kOther;
}

SignOnRefusal refusalOfSecurityCheck(std::uint8_t checkCode) {
    switch (checkCode) {
        case 0: return SignOnRefusal::kNone;
        case kSecchkPasswordExpired: return SignOnRefusal::kPasswordExpired;
        case kSecchkPasswordInvalid: return SignOnRefusal::kPasswordWrong;
        case kSecchkUserIdInvalid: return SignOnRefusal::kUserUnknown;
        case kSecchkUserIdRevoked: return SignOnRefusal::kUserDisabled;
        default: return SignOnRefusal::kOther;
    }
}

void noteSignOnRefused(const std::string& remoteLocation, const std::string& userId, SignOnRefusal reason,
                       const std::string& code) {
    if (reason == SignOnRefusal::kNone) return;
    threadObject<LastRefusal>().reason = reason;
    const int number = messageOf(reason);
    diag::errorLog().logMessage(number, {remoteLocation, userId, code});
    diag::errorLog().setLastErrorText(diag::messageText(number, {remoteLocation, userId, code}));
}

void noteSignOnAccepted() { threadObject<LastRefusal>().reason = SignOnRefusal::kNone; }

SignOnRefusal lastSignOnRefusal() { return threadObject<LastRefusal>().reason; }

}  // namespace hlx::logon
