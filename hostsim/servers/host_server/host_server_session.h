#pragma once
// A connection to one of the host servers of the 20-byte-header datastream.
// The base reads requests, drops the connection where the run asks for it,
// and serves the sign-on handshake shared by the remote-command and central
// servers (exchange of seeds, start server); subclasses serve the rest.
#include <optional>
#include <string>

#include "host_datastream.h"
#include "host_job.h"
#include "host_return_codes.h"
#include "password_substitute.h"
#include "server_runner.h"
#include "sim_host.h"

namespace halixsim {

class HostServerSession : public ConnectionService {
public:
    HostServerSession(SimHost& host, std::uint16_t serverId, std::string name);
    void serve(Connection& connection) override;

protected:
    struct Outcome {
        std::optional<Bytes> reply;
        bool endConnection = false;
    };
    // Serves one request; throws MalformedRequest for one that breaks its layout.
    virtual Outcome handle(const HostRequest& request) = 0;

    // Exchange of seeds (0x7001) and start server (0x7002); nothing for other requests.
    std::optional<Outcome> handleHandshake(const HostRequest& request);
    bool started() const { return user_.has_value(); }
    void log(const std::string& text) const;
    // A reply of the common form: header, then the body the caller wrote.
    Bytes reply(ReplyBuilder& builder, const HostRequest& request, std::uint16_t templateLength,
                std::uint16_t replyId) const;

    SimHost& host_;
    std::uint16_t serverId_;
    std::string name_;
    std::string peer_;
    std::optional<Block> clientSeed_;
    Block serverSeed_{};
    std::optional<UserProfile> user_;
    HostJob job_;

private:
    Outcome startServer(const HostRequest& request);
};

}  // namespace halixsim
