// Program calls: over TCP/IP as a program call request of the remote-command
// server, over SNA as a remote object call of FVDCROCW.
#include <cstring>

#include "base/argument_checks.h"
#include "base/error_log.h"
#include "base/exceptions.h"
#include "base/network_types.h"
#include "base/trace.h"
#include "hostconn/host_fields.h"
#include "hostconn/host_servers.h"
#include "hostconn/remote_command_datastream.h"
#include "hostconn/tcp_connection_table.h"
#include "remotecall/host_calls.h"
#include "remotecall/host_message_delivery.h"
#include "remotecall/output_parameters.h"
#include "remotecall/parameter_descriptor.h"
#include "remotecall/roc_conversation.h"
#include "remotecall/roc_request.h"
#include "transport/transport_code.h"

namespace hlx::remotecall {

namespace {

using hostconn::CallParameter;
using hostconn::HostServerReply;
using hostconn::TcpHostConnection;

constexpr int kMostRetries = 3;
constexpr std::size_t kHostNameLength = 10;
constexpr std::uint32_t kSnaRecordSize = 512;
constexpr std::uint32_t kSnaRequestOverhead = 54;

// Library and program of "LIBRARY/PROGRAM" or "PROGRAM" (library *LIBL).
std::pair<std::string, std::string> splitProgramName(const std::string& name) {
    // Only the first slash separates: "MYLIB/MYPGM" gives MYLIB and MYPGM.
    const auto slash = name.find('/');
    if (slash == std::string::npos) return {"*LIBL", name};
    return {name.substr(0, slash), name.substr(slash + 1)};
}

// Turns the descriptor's places into parameters of the TCP/IP request, in descriptor order. Each
// place is checked before its bytes are touched.
std::vector<CallParameter> callParameters(const std::string& program, const ParameterDescriptor& descriptor,
                                          const unsigned char* data) {
    std::vector<CallParameter> parameters;
    for (std::size_t i = 0; i < descriptor.count(); ++i) {
        const ParameterPlace place = descriptor.place(i);
        if (place.usage < hostconn::kUsageInput || place.usage > hostconn::kUsageInputOutput)
            refuseCall(program, "parameter " + std::to_string(i + 1) + " has usage " + std::to_string(place.usage));
        // A parameter may end exactly at the total: offset 20 with length 12 fits a total of 32
        // but not 31.
        if (std::uint32_t{place.offset} + place.length > descriptor.total())
            refuseCall(program, "parameter " + std::to_string(i + 1) + " lies outside the data buffer in use");
        // A pure output parameter sends its length and usage but no data, so its data stays empty.
        CallParameter parameter{place.length, place.usage, {}};
        if (place.usage != hostconn::kUsageOutput)
            parameter.data.assign(reinterpret_cast<const char*>(data) + place.offset, place.length);
        parameters.push_back(std::move(parameter));
    }
    return parameters;
}

// Sends the request, reconnecting up to three times when the send fails;
// receives the reply, reconnecting and sending again up to three times when
// the host reset the connection. 0 or the last transport code.
int exchangeWithRetries(TcpHostConnection& connection, const hostconn::HostServerRequest& request,
                        HostServerReply& reply) {
    int rc = connection.sendTcp(request);
    for (int retry = 0; rc != 0 && retry < kMostRetries; ++retry) {
        connection.closeSockets();
        connection.reconnect();
        rc = connection.sendTcp(request);
    }
    // Still nonzero here means that the first send and all retries failed, so there is no reply to
    // wait for.
    if (rc != 0) return rc;
    rc = hostconn::receiveHostReply(connection, reply);
    // Only a reset is tried again; any other code ends the loop and goes to the caller. The new
    // connection has not seen the request, so exchange sends it again before it receives.
    for (int retry = 0; rc == kConnectionReset && retry < kMostRetries; ++retry) {
        connection.closeSockets();
        connection.reconnect();
        rc = connection.exchange(request, reply);
    }
    return rc;
}

int runOverTcp(const std::string& program, const std::string& remoteLocation, ParameterDescriptor& descriptor,
               unsigned char* data, unsigned char* area) {
    // The limits come first, so that a call that is too large is turned away before parameters are
    // copied or a connection is looked up.
    if (descriptor.total() > kMostTcpData) return kTooMuchData;
    if (descriptor.count() > kMostParameters) return kTooManyParameters;
    const std::vector<CallParameter> parameters = callParameters(program, descriptor, data);
    TcpHostConnection& connection = hostconn::tcpConnections().connection(remoteLocation);
    std::uint16_t ccsid = 0;
    connection.getJobCcsid(ccsid);
    const auto [library, name] = splitProgramName(program);
    const auto request = hostconn::programCallRequest(hostconn::hostField(name, 10, ccsid),
                                                      hostconn::hostField(library, 10, ccsid), parameters);
    HostServerReply reply(hostconn::kRemoteCommandServer);
    if (const int rc = exchangeWithRetries(connection, request, reply); rc != 0) return transportCode(rc);
    const hostconn::RemoteCommandReply call = hostconn::readRemoteCommandReply(reply);
    // Output decides success: the values go back into data through the descriptor, and neither the
    // return code nor the messages of the reply are looked at.
    if (call.hasOutput) {
        unpackOutputs(program, call.outputs, descriptor, data);
        return 0;
    }
    // The program did not run (or ended with an error): its messages.
    MessageArea messages(area);
    // Severe messages take precedence over the return code. Without them a nonzero return code
    // becomes kHostReportedError, and 0 counts as success with data left as it was.
    if (deliverServerMessages(messages, call.messages, ccsid)) return static_cast<int>(kSevereMessages);
    return call.returnCode != 0 ? kHostReportedError : 0;
}

int runOverSna(const std::string& program, const std::string& remoteLocation, ParameterDescriptor& descriptor,
               unsigned char* data, unsigned char* area) {
    const std::uint32_t total = descriptor.total();
    const std::uint32_t count = descriptor.count();
    if (total > kMostSnaData) return kTooMuchData;
    if (count > kMostParameters) return kTooManyParameters;
    roc::RocConversation& conversation = roc::rocConversations().conversation(remoteLocation);
    std::uint16_t ccsid = 0;
    // The CCSID is needed to encode the program name, so a failed query ends the call here with
    // the query's result, before a request is built.
    if (const int result = conversation.getHostCcsid(ccsid); result != 0) return result;
    // A copy, because it may grow by the padding byte and then moves into the request, while total
    // keeps the caller's size. With 440 data bytes and 3 parameters, 440 + 18 + 54 is 512, so the
    // block grows to 441 bytes.
    std::string block(reinterpret_cast<const char*>(data), total);
    // A request of a whole number of 512-byte records goes one byte longer
    // (a zero), so that it never ends on a record boundary.
    if ((total + 6 * count + kSnaRequestOverhead) % kSnaRecordSize == 0) block.push_back('\0');
    // Three words for each parameter, which is the 6 * count in the size above. They tell the host
    // how to divide the single data block.
    std::vector<roc::U2> words;
    for (std::size_t i = 0; i < count; ++i) {
        const ParameterPlace place = descriptor.place(i);
        words.insert(words.end(), {place.offset, place.length, place.usage});
    }
    std::vector<std::unique_ptr<roc::DsItem>> items;
    // The name goes out whole, with its library if it has one; it is not split as for TCP/IP.
    items.push_back(std::make_unique<roc::RocBytesItem>(roc::kNameItem, hostconn::hostText(program, ccsid)));
    items.push_back(std::make_unique<roc::RocBytesItem>(roc::kDataItem, std::move(block)));
    items.push_back(roc::RocBytesItem::ofWords(roc::kDescriptorItem, words));
    roc::RocEnvelope reply;
    MessageArea messages(area);
    // By now the call has put any host messages into the area, so only the code is left to return;
    // data is unchanged.
    if (const int result = conversation.call(roc::kProgramCall, std::move(items), messages, reply); result != 0)
        return result;
    // The returned block replaces the caller's from its start, input parameters included. The copy
    // stops at total, so a reply of 441 bytes for a total of 440 does not write past the buffer; a
    // shorter one leaves the rest unchanged, and a reply without a data item leaves everything.
    if (const auto* returned = dynamic_cast<const roc::RocBytesItem*>(reply.findCodePoint(roc::kDataItem)))
        std::memcpy(data, returned->data().data(), std::min<std::size_t>(returned->data().size(), total));
    return 0;
}

}  // namespace

int runServerProgram(const std::string& program, const std::string& remoteLocation, unsigned char* descriptor,
                     unsigned char* data, unsigned char* area) {
    // Host names are 1 to 10 characters: a longer one is never cut into another program's name.
    const auto [library, name] = splitProgramName(program);
    if (name.empty() || name.size() > kHostNameLength || library.empty() || library.size() > kHostNameLength)
        refuseCall(quotedPrefix(program), "a library and a program name are 1 to 10 characters");
    ParameterDescriptor parameters(descriptor);
    const bool tcp = networkTypes().isTcp(remoteLocation) == kNetworkTcp;
    const bool traced = traceOn(TraceCategory::kCall);
    if (traced)
        traceLine(TraceCategory::kCall, "program " + program + " on " + remoteLocation + (tcp ? " (TCP/IP)" : " (SNA)"));
    const int rc = tcp ? runOverTcp(program, remoteLocation, parameters, data, area)
                       : runOverSna(program, remoteLocation, parameters, data, area);
    if (traced) traceLine(TraceCategory::kCall, "program " + program + ": return code " + std::to_string(rc));
    return rc;
}

}  // namespace hlx::remotecall
