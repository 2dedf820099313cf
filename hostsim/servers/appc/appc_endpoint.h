#pragma once
// The APPC endpoint: the host side of the APPC stand-in's framing
// (standins/appc/appc_wire.h). An attach names a transaction program and
// carries the user ID and password; FVDCROCW (the remote object call server)
// and REDIVOZI (the DDM server, signed on by the attach) are served here,
// other programs are answered "not recognised" (8).
#include "ddm_session.h"
#include "server_runner.h"
#include "sim_host.h"

namespace halixsim {

class AppcEndpoint : public ConnectionService {
public:
    // Without `ddm`, REDIVOZI is not recognised.
    explicit AppcEndpoint(SimHost& host, ddm::DdmHost* ddm = nullptr) : host_(host), ddm_(ddm) {}
    void serve(Connection& connection) override;

private:
    void serveRoc(Connection& connection, const std::string& who, const UserProfile& profile);
    SimHost& host_;
    ddm::DdmHost* ddm_;
};

}  // namespace halixsim
