#pragma once
// The sign-ons of one call to one remote location. A refused sign-on asks
// for the credentials again (SecurityManager::retryRequestUidPwd), but not
// without end: a host disables a user profile after a few refused sign-ons,
// and a responder that keeps answering a wrong password would be asked
// forever. After kMostRefusedSignOns refusals the logon is given up as a
// cancelled one (SecurityManager::giveUpLogon: message 714, the refused
// password forgotten, hlx::DdmSmgrLogonCancel - return code 10 of the record
// and host call APIs). One object per sign-on loop of a call: the count
// starts again with the next call.
#include <string>

namespace hlx::logon {

inline constexpr int kMostRefusedSignOns = 3;

class SignOnRetries {
public:
    explicit SignOnRetries(std::string remoteLocation) : remoteLocation_(std::move(remoteLocation)) {}

    // After a refused sign-on: the credentials to try next, from the prompt;
    // raises hlx::DdmSmgrLogonCancel when this was the last refusal allowed,
    // or when the prompt is cancelled.
    void askAgain(std::string& userId, std::string& password);

private:
    std::string remoteLocation_;
    int refused_ = 0;
};

}  // namespace hlx::logon
