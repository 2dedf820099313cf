#pragma once
// The sign-on server (8476, 0xE009): exchange of attributes (0x7003),
// retrieve sign-on information (0x7004), change password (0x7005), end
// server (0x7006).
#include "host_server_session.h"

namespace halixsim {

class SignonSession : public HostServerSession {
public:
    explicit SignonSession(SimHost& host) : HostServerSession(host, server_id::kSignon, "signon") {}

protected:
    Outcome handle(const HostRequest& request) override;
    std::optional<Outcome> refuse(const HostRequest& request, RequestFault fault) override;

private:
    Outcome exchangeAttributes(const HostRequest& request);
    Outcome retrieveSignonInformation(const HostRequest& request);
    Outcome changePassword(const HostRequest& request);
    Outcome changeLongPassword(const HostRequest& request);
    void writeErrorMessages(ReplyBuilder& builder, const SignonCheck& check);
};

}  // namespace halixsim
