#pragma once
// The remote-command server (8475, 0xE008): exchange of attributes, run
// command (0x1002), program call (0x1003), end server (0x1004).
#include "host_server_session.h"

namespace halixsim {

class RemoteCommandSession : public HostServerSession {
public:
    explicit RemoteCommandSession(SimHost& host) : HostServerSession(host, server_id::kRemoteCommand, "remote-command") {}

protected:
    Outcome handle(const HostRequest& request) override;

private:
    Outcome exchangeAttributes(const HostRequest& request);
    Outcome runCommand(const HostRequest& request);
    Outcome callProgram(const HostRequest& request);
    Bytes messageReply(const HostRequest& request, const struct CallOutcome& outcome);
};

// Writes one message item (code point 0x1106) in the job's CCSID.
void writeMessageItem(ByteWriter& writer, const struct HostMessage& message, std::uint16_t ccsid);

}  // namespace halixsim
