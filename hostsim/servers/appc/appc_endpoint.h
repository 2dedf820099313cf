#pragma once
// The APPC endpoint: the host side of the APPC stand-in's framing
// (standins/appc/appc_wire.h). An attach names a transaction program and
// carries the user ID and password; FVDCROCW is served here, other programs
// are answered "not recognised" (8).
#include "server_runner.h"
#include "sim_host.h"

namespace halixsim {

class AppcEndpoint : public ConnectionService {
public:
    explicit AppcEndpoint(SimHost& host) : host_(host) {}
    void serve(Connection& connection) override;

private:
    SimHost& host_;
};

}  // namespace halixsim
