#pragma once
// The start of a host server job, shared by the remote-command and central
// servers: the exchange of random seeds (0x7001; the client says it computes
// every substitute, the host answers its password level) and the
// start-server request (0x7002) with the substitute of that level: DES at
// levels 0-1, SHA-1 at 2-3, SHA-512 at 4. Requests are built and replies
// read here; the connection that runs them decides what a failure means.
#include <cstdint>

#include "hostconn/host_server_message.h"
#include "hostconn/password_substitute.h"
#include "hostconn/wire_credentials.h"

namespace hlx::hostconn {

// The result of a start server.
enum StartServerResult : int {
    kServerStarted = 0,
    kPasswordExpired = 1,     // primary 3, secondary 13
    kCredentialsRejected = 2, // primary 2 or 3
    kServerNotStarted = 3,    // anything else
};

// A client seed: random, never zero and never above 0xDFFFFFFFFFFFFFFF (the
// host refuses such seeds).
DesBlock newClientSeed();

HostServerRequest seedsRequest(std::uint16_t serverId, const DesBlock& clientSeed);

// The seeds reply: its return code (4 bytes at 20), the host's password
// level (header byte 5) and, when the code is 0, the server seed (8 bytes at 24).
struct SeedsReply {
    std::uint32_t returnCode = 0;
    int passwordLevel = 0;
    DesBlock serverSeed{};
};
SeedsReply readSeedsReply(const HostServerReply& reply);

// Start server: the substitute type of the level, send reply 1, the user ID
// (0x1104) and the password substitute (0x1105).
HostServerRequest startServerRequest(std::uint16_t serverId, const WireCredentials& credentials,
                                     const SeedPair& seeds, int passwordLevel);

// The password substitute of a sign-on at `passwordLevel`: 8, 20 or 64 bytes.
std::string levelSubstitute(const WireCredentials& credentials, const SeedPair& seeds, int passwordLevel);

// The start-server reply's primary (2 bytes at 20) and secondary (22) codes.
struct StartServerReply {
    std::uint16_t primary = 0;
    std::uint16_t secondary = 0;
    StartServerResult result() const;
};
StartServerReply readStartServerReply(const HostServerReply& reply);

// The result of a start server with these codes.
StartServerResult startServerResult(std::uint16_t primary, std::uint16_t secondary);

}  // namespace hlx::hostconn
