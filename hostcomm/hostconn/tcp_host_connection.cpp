#include "hostconn/tcp_host_connection.h"

#include "base/error_log.h"
#include "base/exceptions.h"
#include "base/message_numbers.h"
#include "base/message_text.h"
#include "convert/ccsid_converter.h"
#include "hlx4wvc9_cpp.h"
#include "hostconn/connection_error.h"
#include "hostconn/host_fields.h"
#include "hostconn/host_servers.h"
#include "hostconn/password_change.h"
#include "hostconn/remote_command_datastream.h"
#include "hostconn/start_server.h"
#include "logon/process_security_manager.h"
#include "logon/sign_on_refusal.h"
#include "logon/sign_on_retries.h"

namespace hlx::hostconn {

namespace {

constexpr const char* kReconnectText = "Error return code '%i' received when reconnecting to host '%s' port '%i'.";
constexpr const char* kSeedsText = "Error return code '%i' received when exchanging random seeds with host '%s'";
constexpr const char* kStartSendText = "Error return code '%i' received when sending Start Server Request to host '%s'";
constexpr const char* kStartReceiveText =
    "Error return code '%i' received when receiving Start Server Reply from host '%s'";
constexpr const char* kAttributesSendText =
    "Error return code '%i' received when sending Exchange Attribute request to host '%s'";
constexpr const char* kAttributesReceiveText =
    "Error return code '%i' received when receiving Exchange Attribute reply from host '%s'";

constexpr std::uint16_t kAttributesTemplate = 14;
constexpr std::uint32_t kClientVersion = 1;
constexpr std::uint16_t kUnusableCcsid = 65535;

// QUSRJOBI, format JOBI0400: the receiver and where the job CCSID is in it.
constexpr std::uint32_t kJobInfoLength = 372;
constexpr std::uint32_t kJobCcsidOffset = 300;

void logMessage(int number, std::initializer_list<std::string> substitutions) {
    diag::errorLog().logMessage(number, substitutions);
}

[[noreturn]] void raiseMessage(int number, const std::string& substitution) {
    logMessage(number, {substitution});
    HLX_RAISE(WvccCommException(diag::messageText(number, {substitution}), number));
}

// The four EBCDIC digits of the language version for a workstation CCSID.
std::string languageVersion(std::uint16_t workstationCcsid) {
    // A CCSID not listed here falls back to 2924, which is sent as the bytes F2 F9 F2 F4.
    const char* digits = workstationCcsid == 932   ? "2962"
                         : workstationCcsid == 936 ? "2989"
                         : workstationCcsid == 949 ? "2986"
                                                   : "2924";
    std::string ebcdic;
    for (const char* d = digits; *d; ++d) ebcdic += static_cast<char>(0xF0 + (*d - '0'));
    return ebcdic;
}

}  // namespace

TcpHostConnection::TcpHostConnection(const std::string& remoteLocation)
    : HostConversation(remoteLocation, TransportChoice::kTcp), remoteLocation_(remoteLocation) {
    try {
        Credentials credentials = obtainCredentials(remoteLocation_, true);
        connectLoop(credentials, true);
        exchangeAttributes();
        requireJobCcsid();
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the conversation
        // is closed here before the error goes on.
        terminateTcp();
        throw;
    }
}

TcpHostConnection::~TcpHostConnection() {
    // An exception leaving the destructor would terminate the process, so a failure to end the
    // server job is dropped. A password still pending is wiped here without being saved; saving is
    // left to end().
    try {
        endServer();
    } catch (...) {
    }
    wipe(keptPassword_);
}

void TcpHostConnection::end() {
    try {
        endServer();
    } catch (...) {
    }
    // Reached even when ending the server job threw, so trouble on the connection does not cost
    // the user a pending password.
    saveKeptPassword();
}

int TcpHostConnection::getJobCcsid(std::uint16_t& ccsid) const {
    ccsid = jobCcsid_;
    return 0;
}

int TcpHostConnection::getServerVersion(std::uint32_t& version) const {
    version = serverVersion_;
    return 0;
}

void TcpHostConnection::connectLoop(Credentials& credentials, bool firstConnect) {
    const std::string port = std::to_string(kRemoteCommandPort);
    logon::SignOnRetries retries(remoteLocation_);
    for (;;) {
        if (int rc = connect(remoteLocation_, kRemoteCommandPort); rc != 0)
            raiseConnectionError(*this, remoteLocation_, rc,
                                 fillPattern(firstConnect ? kConnectErrorText : kReconnectText,
                                             {std::to_string(rc), remoteLocation_, port}));
        const int result = startServer(wireCredentials(credentials));
        if (result == kServerStarted) {
            logon::noteSignOnAccepted();
            userId_ = credentials.userId;
            // The host took the new password: kept now, whatever ends the process later.
            saveKeptPassword();
            return;
        }
        terminateTcp();
        if (result == kPasswordExpired && firstConnect) {
            PasswordChange change = changeExpiredPassword(*this, remoteLocation_, credentials, passwordChanged_);
            if (change.changed) {
                credentials.password = change.newPassword;
                SecurityManager::setCurrPwd(change.newPassword);
                passwordChanged_ = change.keep;
                savePending_ = change.keep;
                wipe(keptPassword_);
                if (change.keep) keptPassword_ = change.newPassword;
                continue;
            }
        } else if (result != kCredentialsRejected) {
            raiseMessage(msg::kRemoteCommandServerNotStarted, std::to_string(result));
        }
        retries.askAgain(credentials.userId, credentials.password);
    }
}

int TcpHostConnection::startServer(const WireCredentials& credentials) {
    SeedPair seeds;
    seeds.client = newClientSeed();
    HostServerReply seedsReply(kRemoteCommandServer);
    int rc = exchange(seedsRequest(kRemoteCommandServer, seeds.client), seedsReply);
    if (rc != 0) raiseConnectionError(*this, remoteLocation_, rc, fillPattern(kSeedsText, {std::to_string(rc), remoteLocation_}));
    const SeedsReply readSeeds = readSeedsReply(seedsReply);
    if (readSeeds.returnCode != 0) return kServerNotStarted;
    seeds.server = readSeeds.serverSeed;
    passwordLevel_ = readSeeds.passwordLevel;
    if (rc = sendTcp(startServerRequest(kRemoteCommandServer, credentials, seeds, passwordLevel_)); rc != 0)
        raiseConnectionError(*this, remoteLocation_, rc, fillPattern(kStartSendText, {std::to_string(rc), remoteLocation_}));
    HostServerReply reply(kRemoteCommandServer);
    if (rc = receiveHostReply(*this, reply); rc != 0)
        raiseConnectionError(*this, remoteLocation_, rc,
                             fillPattern(kStartReceiveText, {std::to_string(rc), remoteLocation_}));
    const StartServerReply codes = readStartServerReply(reply);
    logon::noteSignOnRefused(remoteLocation_, credentials.userText,
                             logon::refusalOfStartServer(codes.primary, codes.secondary),
                             std::to_string(codes.primary) + "/" + std::to_string(codes.secondary));
    return codes.result();
}

void TcpHostConnection::exchangeAttributes() {
    const std::uint16_t workstation = ccsidConverter().workstationCcsid();
    HostServerRequest request(kRemoteCommandServer, kExchangeAttributes, kAttributesTemplate);
    request.u32(workstation).bytes(languageVersion(workstation)).u32(kClientVersion).u16(0);
    if (int rc = sendTcp(request); rc != 0)
        raiseConnectionError(*this, remoteLocation_, rc,
                             fillPattern(kAttributesSendText, {std::to_string(rc), remoteLocation_}));
    HostServerReply reply(kRemoteCommandServer);
    if (int rc = receiveHostReply(*this, reply); rc != 0)
        raiseConnectionError(*this, remoteLocation_, rc,
                             fillPattern(kAttributesReceiveText, {std::to_string(rc), remoteLocation_}));
    serverCcsid_ = static_cast<std::uint16_t>(reply.u32(22));
    setTraceCcsid(serverCcsid_);
    serverVersion_ = reply.u32(30);
}

int TcpHostConnection::queryJobCcsid() {
    const std::uint16_t ccsid = serverCcsid_;
    // The order is that of the API's parameter list: receiver, its length, format name, qualified
    // job name, internal job identifier. "*" asks for the job that runs the call, and the
    // identifier is then blank. The receiver size and the length passed must stay equal.
    const std::vector<CallParameter> parameters = {
        {kJobInfoLength, kUsageOutput, ""},
        {4, kUsageInput, bigEndian32(kJobInfoLength)},
        {8, kUsageInput, hostField("JOBI0400", 8, ccsid)},
        {26, kUsageInput, hostField("*", 26, ccsid)},
        {16, kUsageInput, hostField("", 16, ccsid)},
    };
    HostServerReply reply(kRemoteCommandServer);
    if (exchange(programCallRequest(hostField("QUSRJOBI", 10, ccsid), hostField("QSYS", 10, ccsid), parameters), reply) != 0)
        return 1;
    const RemoteCommandReply call = readRemoteCommandReply(reply);
    if (call.returnCode != 0) {
        logMessage(msg::kJobInfoApiError, {std::to_string(call.returnCode)});
        return call.returnCode;
    }
    // A reply that reports success but brings no output counts as a failure, with the same code as
    // a transport error.
    if (!call.hasOutput || call.outputs.empty()) return 1;
    // The receiver as the host returned it; missing trailing bytes are zeros.
    std::string receiver = call.outputs.front().data;
    // Makes the read at offset 300 stay in bounds for a short receiver; the zeros then lead to the
    // fallback below.
    receiver.resize(kJobInfoLength, '\0');
    const auto* p = reinterpret_cast<const unsigned char*>(receiver.data()) + kJobCcsidOffset;
    const std::uint32_t job = (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
    // Bytes 00 00 01 F4 give 500. Zero, 65535 (no conversion) and anything larger fall back to the
    // server's CCSID, so the cast cannot lose bits.
    jobCcsid_ = job == 0 || job >= kUnusableCcsid ? serverCcsid_ : static_cast<std::uint16_t>(job);
    return 0;
}

void TcpHostConnection::requireJobCcsid() {
    if (const int result = queryJobCcsid(); result != 0) raiseMessage(msg::kJobCcsidUnknown, std::to_string(result));
}

void TcpHostConnection::reconnect() {
    Credentials credentials = obtainCredentials(remoteLocation_, false);
    connectLoop(credentials, false);
    // Signing on again starts a new server job, so its CCSID is asked for anew, with fields
    // encoded in the serverCcsid_ kept from the first connection.
    requireJobCcsid();
}

int TcpHostConnection::exchange(const HostServerRequest& request, HostServerReply& reply) {
    const int rc = sendTcp(request);
    // When sending fails, no reply is awaited and reply stays as the caller passed it.
    return rc != 0 ? rc : receiveHostReply(*this, reply);
}

void TcpHostConnection::endServer() {
    if (conversationSocket() < 0) return;
    // No reply is awaited and the return code is not used, because the connection is closed next
    // in either case.
    sendTcp(HostServerRequest(kRemoteCommandServer, kEndServer, 0));
    terminateTcp();
}

void TcpHostConnection::saveKeptPassword() {
    if (!savePending_) return;
    bool saved = false;
    try {
        saved = saveChangedPassword();
    } catch (...) {
    }
    if (!saved) {
        // Logging may throw as well; that is swallowed so that connectLoop does not lose a
        // connection that has just signed on.
        try {
            diag::errorLog().writeLine("The new password of user " + userId_ + " at " + remoteLocation_ +
                                       " could not be stored in the logon file.");
        } catch (...) {
        }
        return;
    }
    // Cleared only after a successful write. Until then the flag and the password stay, which is
    // what lets end() try again.
    savePending_ = false;
    wipe(keptPassword_);
}

bool TcpHostConnection::saveChangedPassword() {
    SecurityManager& security = logon::processSecurityManager();
    std::vector<SMelement> entries = security.requestSetofEntries();
    bool replaced = false;
    for (auto& entry : entries) {
        if (entry.remoteLocation != remoteLocation_) continue;
        entry = SMelement{remoteLocation_, userId_, keptPassword_, entry.text, false};
        replaced = true;
        break;
    }
    if (!replaced) entries.push_back(SMelement{remoteLocation_, userId_, keptPassword_, " ", false});
    security.resetSetofEntries(std::move(entries));
    // The working list takes the new password too: the manager is not read
    // anew after a save of its own.
    security.replaceUserPwd(remoteLocation_, userId_, &keptPassword_);
    return security.saveLogonFile();
}

}  // namespace hlx::hostconn
