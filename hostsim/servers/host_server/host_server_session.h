#pragma once
// A connection to one of the host servers of the 20-byte-header datastream.
// The base reads requests, drops the connection where the run asks for it,
// answers a request that breaks its layout with the code its server uses,
// and serves the sign-on handshake shared by the remote-command and central
// servers (exchange of seeds, start server); subclasses serve the rest.
#include <optional>
#include <string>

#include "host_datastream.h"
#include "host_job.h"
#include "host_return_codes.h"
#include "password_substitute.h"
#include "server_runner.h"
#include "signon_check.h"
#include "sim_host.h"

namespace halixsim {

class HostServerSession : public ConnectionService {
public:
    struct Outcome {
        std::optional<Bytes> reply;
        bool endConnection = false;
    };

    HostServerSession(SimHost& host, std::uint16_t serverId, std::string name);
    void serve(Connection& connection) override;
    // Serves one request as the connection does: the outcome, or for a
    // request that breaks its layout the refusal (nothing: the connection
    // closes without a reply).
    std::optional<Outcome> answer(const HostRequest& request);

protected:
    // Serves one request; throws MalformedRequest (or RequestRefused) for one
    // that breaks its layout.
    virtual Outcome handle(const HostRequest& request) = 0;
    // The answer to a request that broke its layout; nothing closes the
    // connection without a reply.
    virtual std::optional<Outcome> refuse(const HostRequest& request, RequestFault fault);

    // Exchange of seeds (0x7001) and start server (0x7002); nothing for other requests.
    std::optional<Outcome> handleHandshake(const HostRequest& request);
    bool started() const { return user_.has_value(); }
    void log(const std::string& text) const;
    // A reply of the common form: header, then the body the caller wrote.
    Bytes reply(ReplyBuilder& builder, const HostRequest& request, std::uint16_t templateLength,
                std::uint16_t replyId) const;
    // A reply of the sign-on family: the 4-byte return code alone.
    Outcome signonCodeReply(const HostRequest& request, ReturnCode code, std::uint16_t replyId) const;

    SimHost& host_;
    std::uint16_t serverId_;
    std::string name_;
    std::string peer_;
    SignonSeeds seeds_;
    std::optional<UserProfile> user_;
    HostJob job_;

private:
    Outcome exchangeSeeds(const HostRequest& request);
    Outcome startServer(const HostRequest& request);
};

// A 4-byte CCSID followed by text in CCSID 37: the job name (CCSID field 0)
// and user ID items of the sign-on replies.
Bytes ccsidAndText(std::uint32_t ccsidField, const Bytes& text);

}  // namespace halixsim
