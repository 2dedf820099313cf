#pragma once
// The DDM server on its port (446 plus the offset), and the conversation loop
// that the APPC endpoint (transaction program REDIVOZI) and the redirector
// run as well: read a request chain, answer it, until the client ends.
#include <functional>
#include <optional>
#include <string>

#include "connection.h"
#include "ddm_request_reader.h"
#include "ddm_session.h"
#include "server_runner.h"

namespace halixsim::ddm {

// Serves one DDM conversation; `send` delivers a reply (false: the client is gone).
void serveDdmConversation(DdmHost& host, ByteSource& source, const std::function<bool(const Bytes&)>& send,
                          const std::string& who, std::optional<UserProfile> signedOn);

// A byte source over an accepted or connected TCP connection.
class ConnectionSource : public ByteSource {
public:
    explicit ConnectionSource(Connection& connection) : connection_(connection) {}
    ReadStatus read(std::uint8_t* into, std::size_t count, bool startOfMessage) override {
        return connection_.readExact(into, count, startOfMessage);
    }

private:
    Connection& connection_;
};

// Port 446: the client signs on with access security and security check.
class DdmService : public ConnectionService {
public:
    explicit DdmService(DdmHost& host) : host_(host) {}
    void serve(Connection& connection) override;

private:
    DdmHost& host_;
};

}  // namespace halixsim::ddm
