#pragma once
// The remote-command server (8475, 0xE008): exchange of attributes (0x1001),
// run command (0x1002), program call (0x1003), end server (0x1004).
//
// It announces the datastream level of the run (11 unless set lower) and
// serves every form a client of any level sends: commands as 0x1101 or with
// a CCSID (0x1104), message options 0–6 with the fixed, CCSID and extended
// message layouts, every parameter usage with run-length compression. A
// program call is always answered 0x8003: return code 0 with the output
// parameters, or 0x0500/0x0501 with the messages, the escape message last.
// A request that breaks its layout is answered with its return code and,
// where a client ends the connection after that code, the server does too.
#include <vector>

#include "host_server_session.h"
#include "program_call_request.h"

namespace halixsim {

class RemoteCommandSession : public HostServerSession {
public:
    explicit RemoteCommandSession(SimHost& host) : HostServerSession(host, server_id::kRemoteCommand, "remote-command") {}

protected:
    Outcome handle(const HostRequest& request) override;
    std::optional<Outcome> refuse(const HostRequest& request, RequestFault fault) override;

private:
    Outcome exchangeAttributes(const HostRequest& request);
    Outcome runCommand(const HostRequest& request);
    Outcome callProgram(const HostRequest& request);
    // Return code, message count and items, in the layout the option asks for.
    Bytes messageReply(const HostRequest& request, std::uint16_t replyId, std::uint16_t code,
                       const std::vector<HostMessage>& messages, std::uint8_t messageOption);
    Bytes outputReply(const HostRequest& request, const std::vector<WireParameter>& parameters);
    // A reply that carries only a return code (and no messages).
    Outcome codeReply(const HostRequest& request, std::uint16_t replyId, std::uint16_t code);

    std::uint32_t nextMessageKey_ = 1;
};

}  // namespace halixsim
