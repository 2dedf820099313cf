#pragma once
// Why the host refused the calling thread's last sign-on, as the host said
// it: the start-server reply's return code of the host servers (class 2 a
// user ID, class 3 a password) or the DDM security check's SECCHKCD. The
// reason is kept per thread until its next accepted sign-on, and its text
// (messages 715-719, naming the location and the user, never a password) is
// the thread's last error text and goes to the error log.
#include <cstdint>
#include <string>

namespace hlx::logon {

enum class SignOnRefusal : int {
    kNone = 0,
    kPasswordWrong = 1,
    kUserUnknown = 2,
    kUserDisabled = 3,
    kPasswordExpired = 4,
    kOther = 5,
};

// The reason of a start-server reply's primary and secondary return codes
// (kNone for primary 0).
SignOnRefusal refusalOfStartServer(std::uint16_t primary, std::uint16_t secondary);

// The reason of a DDM security check code (SECCHKCD; kNone for 0).
SignOnRefusal refusalOfSecurityCheck(std::uint8_t checkCode);

// Notes a refused sign-on of `userId` to `remoteLocation`; `code` is the
// host's code as text, shown for kOther.
void noteSignOnRefused(const std::string& remoteLocation, const std::string& userId, SignOnRefusal reason,
                       const std::string& code);

// The host accepted a sign-on of the calling thread: no refusal is kept.
void noteSignOnAccepted();

// The calling thread's last refusal since its last accepted sign-on.
SignOnRefusal lastSignOnRefusal();

}  // namespace hlx::logon
