#pragma once
// The central server (8470, 0xE000): exchange of attributes (0x1301),
// retrieve conversion map (0x1201), end (0x1400). Its replies carry the
// request id; the return codes are a primary (offset 22) and a secondary
// (offset 24) code after a 2-byte chain field.
#include "host_server_session.h"

namespace halixsim {

class CentralSession : public HostServerSession {
public:
    explicit CentralSession(SimHost& host) : HostServerSession(host, server_id::kCentral, "central") {}

protected:
    Outcome handle(const HostRequest& request) override;
    std::optional<Outcome> refuse(const HostRequest& request, RequestFault fault) override;

private:
    Outcome exchangeAttributes(const HostRequest& request);
    Outcome retrieveConversionMap(const HostRequest& request);
    // The reply of the exchange of attributes, at least 42 bytes whatever its code.
    Outcome attributesReply(const HostRequest& request, ReturnCode code, bool withCcsidList);
    // Chain, primary and secondary code, and for a conversion map its empty parameter count.
    Outcome codeReply(const HostRequest& request, ReturnCode code, bool endConnection);
};

}  // namespace halixsim
