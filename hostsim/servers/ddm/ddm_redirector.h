#pragma once
// The redirector starter of hosts older than server version 0x40200,
// QSYS/QCNSKSVR: a client runs CALL PGM(QSYS/QCNSKSVR) PARM('address'
// 'port') through the remote-command server; the host connects to that
// address and port (plus the simulator's port offset, as the client's
// transport adds it to the port it listens on) and serves DDM on the
// connection, signed on as the calling job's user. Only the calling client's
// own address is connected to ("0.0.0.0" stands for it): a command must not
// make the host open connections elsewhere.
#include "ddm_session.h"
#include "host_programs.h"
#include "server_runner.h"

namespace halixsim::ddm {

// While it lives, QCNSKSVR hands the connections it opens to `runner`.
// `portOffset`: the offset the simulator's ports are bound at.
class DdmRedirector {
public:
    DdmRedirector(DdmHost& host, ServerRunner& runner, int portOffset);
    ~DdmRedirector();
    DdmRedirector(const DdmRedirector&) = delete;
    DdmRedirector& operator=(const DdmRedirector&) = delete;

    // REQUIRES: parameters are those of the program call.
    CallOutcome start(CallContext& context, std::vector<ProgramParameter>& parameters);

private:
    DdmHost& host_;
    ServerRunner& runner_;
    int portOffset_;
};

}  // namespace halixsim::ddm
