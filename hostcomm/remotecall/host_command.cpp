// Commands: over TCP/IP as a run command request of the remote-command
// server, over SNA as a remote object call of FVDCROCW; and the start of the
// host's redirector, a command over TCP/IP.
#include <algorithm>

#include "base/argument_checks.h"
#include "base/error_log.h"
#include "base/network_types.h"
#include "base/trace.h"
#include "hostconn/host_fields.h"
#include "hostconn/host_servers.h"
#include "hostconn/remote_command_datastream.h"
#include "hostconn/tcp_connection_table.h"
#include "remotecall/host_calls.h"
#include "remotecall/host_message_delivery.h"
#include "remotecall/roc_conversation.h"
#include "remotecall/roc_request.h"
#include "transport/transport_code.h"

namespace hlx::remotecall {

namespace {

constexpr std::size_t kMostRedirectorText = 64;
constexpr std::uint16_t kRedirectorAreaSize = 200;
constexpr int kRefused = 3;

// The command over TCP/IP; the messages go to `area` (when given) and their
// severity decides the result. Without an area the reply is not examined.
int runOverTcp(hostconn::TcpHostConnection& connection, const std::string& command, unsigned char* area) {
    std::uint16_t ccsid = 0;
    connection.getJobCcsid(ccsid);
    hostconn::HostServerReply reply(hostconn::kRemoteCommandServer);
    if (const int rc = connection.exchange(hostconn::runCommandRequest(hostconn::hostText(command, ccsid)), reply);
        rc != 0)
        return transportCode(rc);
    const hostconn::RemoteCommandReply result = hostconn::readRemoteCommandReply(reply);
    if (!area) return 0;
    MessageArea messages(area);
    return deliverServerMessages(messages, result.messages, ccsid) ? static_cast<int>(kSevereMessages) : 0;
}

int runOverSna(const std::string& remoteLocation, const std::string& command, unsigned char* area) {
    roc::RocConversation& conversation = roc::rocConversations().conversation(remoteLocation);
    std::uint16_t ccsid = 0;
    if (const int result = conversation.getHostCcsid(ccsid); result != 0) return result;
    std::vector<std::unique_ptr<roc::DsItem>> items;
    items.push_back(std::make_unique<roc::RocBytesItem>(roc::kNameItem, hostconn::hostText(command, ccsid)));
    roc::RocEnvelope reply;
    MessageArea messages(area);
    return conversation.call(roc::kHostCommand, std::move(items), messages, reply);
}

}  // namespace

int runHostCommand(const std::string& remoteLocation, const std::string& command, unsigned char* area) {
    if (command.find_first_not_of(' ') == std::string::npos) refuseArgument("No command text was given to run");
    const bool tcp = networkTypes().isTcp(remoteLocation) == kNetworkTcp;
    const bool traced = traceOn(TraceCategory::kCall);
    if (traced) traceLine(TraceCategory::kCall, "command on " + remoteLocation + ": " + traceCommandText(command));
    const int rc = tcp ? runOverTcp(hostconn::tcpConnections().connection(remoteLocation), command, area)
                       : runOverSna(remoteLocation, command, area);
    if (traced) traceLine(TraceCategory::kCall, "command on " + remoteLocation + ": return code " + std::to_string(rc));
    return rc;
}

int runRedirector(const std::string& remoteLocation, const std::string& first, const std::string& second) {
    int result = 0;
    if (first.size() + second.size() > kMostRedirectorText ||
        first.find('\'') != std::string::npos || second.find('\'') != std::string::npos) {
        diag::errorLog().writeLine("The redirector parameters were refused: together they may hold at most " +
                                   std::to_string(kMostRedirectorText) + " characters and no quote.");
        result = kRefused;
    } else {
        const std::string command = "CALL PGM(QSYS/QCNSKSVR) PARM('" + first + "' '" + second + "')";
        // The messages stay here; those of non-zero severity reach the log.
        unsigned char area[kRedirectorAreaSize] = {kRedirectorAreaSize & 0xFF, kRedirectorAreaSize >> 8};
        result = runOverTcp(hostconn::tcpConnections().connection(remoteLocation), command, area);
    }
    return result;
}

}  // namespace hlx::remotecall
