#pragma once
// The central server (8470, 0xE000): exchange of attributes (0x1301),
// retrieve conversion map (0x1201), end (0x1400).
#include "host_server_session.h"

namespace halixsim {

class CentralSession : public HostServerSession {
public:
    explicit CentralSession(SimHost& host) : HostServerSession(host, server_id::kCentral, "central") {}

protected:
    Outcome handle(const HostRequest& request) override;

private:
    Outcome retrieveConversionMap(const HostRequest& request);
};

}  // namespace halixsim
