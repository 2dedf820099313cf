#pragma once
// The persistent connection of one remote location to the host's
// remote-command server (TCP port 8475, server 0xE008), through which
// commands, program calls and CCSID queries go and which hands a DDM session
// over TCP/IP what it needs (server version, job CCSID, the credentials it
// signed on with).
//
// Construction connects: credentials (named shared memory, else the logon
// security manager), exchange of random seeds, start server with the
// password substitute of the host's level (a rejected user ID or password
// prompts again; an expired one runs the password change through the sign-on server), the
// exchange of attributes and the job CCSID query. Failures raise: the
// connection error texts for transport codes, 205 when the server cannot be
// started, 206 when the job CCSID cannot be learnt, DdmSmgrLogonCancel when
// the user cancels a prompt or the host refused three sign-ons in a row
// (logon/sign_on_retries.h). A changed password the user asked to keep is
// stored in the logon file as soon as the host took a sign-on with it (and,
// when that could not be written, again at end()); nothing is written while
// the process ends. Destruction ends the server job.
#include <cstdint>
#include <string>

#include "hostconn/host_server_message.h"
#include "hostconn/wire_credentials.h"
#include "transport/host_conversation.h"

namespace hlx::hostconn {

class TcpHostConnection : public HostConversation {
public:
    explicit TcpHostConnection(const std::string& remoteLocation);
    ~TcpHostConnection() override;

    const std::string& remoteLocation() const { return remoteLocation_; }
    // Both return 0.
    int getJobCcsid(std::uint16_t& ccsid) const;
    int getServerVersion(std::uint32_t& version) const;
    std::uint16_t serverCcsid() const { return serverCcsid_; }
    // The user ID the connection signed on with (as typed).
    const std::string& userId() const { return userId_; }

    // Connects again after a failure: credentials from the security manager,
    // start server (prompting again on rejected credentials), then the job
    // CCSID query. The exchange of attributes is not repeated.
    void reconnect();

    // Ends the server job and the conversation; a kept password that could
    // not be stored yet is stored now. Destruction alone only ends the job.
    void end();

    // One request and its reply; 0 or the transport's return code. A
    // malformed reply raises MalformedReply (the sockets are then closed).
    int exchange(const HostServerRequest& request, HostServerReply& reply);

    bool passwordChanged() const { return passwordChanged_; }
    // The host's password level, as its last exchange of seeds announced it.
    int passwordLevel() const { return passwordLevel_; }

private:
    void connectLoop(Credentials& credentials, bool firstConnect);
    int startServer(const WireCredentials& credentials);
    void exchangeAttributes();
    // 0, 1 after a transport failure, or the host's return code.
    int queryJobCcsid();
    void requireJobCcsid();
    // Stores the kept password in the logon file; true when it is written.
    bool saveChangedPassword();
    // saveChangedPassword while one is pending; failures are logged, never raised.
    void saveKeptPassword();
    void endServer();

    std::string remoteLocation_;
    std::string userId_;
    std::uint16_t serverCcsid_ = 500;
    std::uint16_t jobCcsid_ = 500;
    std::uint32_t serverVersion_ = 0;
    bool passwordChanged_ = false;
    int passwordLevel_ = 0;
    // The new password the user asked to keep, until it is stored.
    std::string keptPassword_;
    bool savePending_ = false;
};

}  // namespace hlx::hostconn
