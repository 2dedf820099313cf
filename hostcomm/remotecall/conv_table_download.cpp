#include "remotecall/conv_table_download.h"

#include <cstdio>

#include "base/error_log.h"
#include "base/exceptions.h"
#include "convert/ccsid_converter.h"
#include "hlx4wvc9_cpp.h"
#include "hostconn/connection_error.h"
#include "hostconn/host_servers.h"
#include "hostconn/start_server.h"
#include "logon/process_security_manager.h"
#include "logon/sign_on_retries.h"
#include "remotecall/central_credentials.h"
#include "remotecall/table_file_writer.h"

namespace hlx::remotecall {

namespace {

using hostconn::HostServerReply;
using hostconn::HostServerRequest;
using hostconn::kCentralServer;

constexpr std::uint16_t kAttributesTemplate = 18;
// The mapRequest() fields take 14 bytes (2 + 4 + 4 + 2 + 2). That leaves 262 for the parameter:
// 256 data bytes and 6 more, as many as LL and CP take in the reply.
constexpr std::uint16_t kMapTemplate = 276;
constexpr std::uint16_t kMapDataParameter = 0x0004;
constexpr std::uint32_t kMapParameterAt = 28;
constexpr int kSeedsFailure = 1;

// The conversation of one download: ended (and its server job with it) when
// the download is over, whatever happened.
class CentralConversation : public HostConversation {
public:
    explicit CentralConversation(const std::string& host)
        : HostConversation(host, TransportChoice::kTcp), host_(host) {}
    ~CentralConversation() override {
        // Covers the exits by exception, where end() was not reached. A negative socket is taken
        // as no connection to close.
        if (conversationSocket() >= 0) terminateTcp();
    }

    // The request and its reply; a transport failure ends the download with
    // the connection error text of `code`, or of its own code when 0.
    void exchange(const HostServerRequest& request, HostServerReply& reply, int code = 0) {
        int rc = sendTcp(request);
        // Received only after a successful send, so rc holds the first failure.
        if (rc == 0) rc = hostconn::receiveHostReply(*this, reply);
        if (rc != 0) hostconn::raiseQuietConnectionError(*this, host_, code != 0 ? code : rc);
    }

    // Signs on to the central server: a rejected user ID or password prompts
    // again, as does any other failure to start the server.
    void startServer() {
        SecurityManager& security = logon::processSecurityManager();
        hostconn::Credentials credentials;
        security.RequestUidPwd(host_, credentials.userId, credentials.password);
        logon::SignOnRetries retries(host_);
        for (;;) {
            if (const int rc = connect(host_, hostconn::kCentralPort); rc != 0)
                hostconn::raiseQuietConnectionError(*this, host_, rc);
            const hostconn::WireCredentials wire = centralCredentials(credentials);
            hostconn::SeedPair seeds;
            seeds.client = hostconn::newClientSeed();
            HostServerReply seedsReply(kCentralServer);
            exchange(hostconn::seedsRequest(kCentralServer, seeds.client), seedsReply, kSeedsFailure);
            const hostconn::SeedsReply readSeeds = hostconn::readSeedsReply(seedsReply);
            if (readSeeds.returnCode == 0) {
                seeds.server = readSeeds.serverSeed;
                HostServerReply reply(kCentralServer);
                exchange(hostconn::startServerRequest(kCentralServer, wire, seeds, readSeeds.passwordLevel), reply);
                if (hostconn::readStartServerReply(reply).result() == hostconn::kServerStarted) return;
            }
            terminateTcp();
            retries.askAgain(credentials.userId, credentials.password);
        }
    }

    void end() {
        // The result of the send is not looked at: the map is already in memory, and the
        // connection is closed either way.
        sendTcp(HostServerRequest(kCentralServer, hostconn::kCentralEnd, 0));
        terminateTcp();
    }

private:
    std::string host_;
};

HostServerRequest attributesRequest() {
    HostServerRequest request(kCentralServer, hostconn::kCentralExchangeAttributes, kAttributesTemplate);
    // The widths add up to kAttributesTemplate: 2 + 2 + 4 + 4 + 2 + 2 + 2 = 18. A changed field
    // list needs a changed constant.
    request.u16(0).u16(0).u32(ccsidConverter().workstationCcsid()).u32(1).u16(0).u16(0).u16(0);
    return request;
}

HostServerRequest mapRequest(int sourceCcsid, int targetCcsid) {
    HostServerRequest request(kCentralServer, hostconn::kRetrieveConversionMap, kMapTemplate);
    request.u16(0).u32(static_cast<std::uint32_t>(sourceCcsid)).u32(static_cast<std::uint32_t>(targetCcsid)).u16(1).u16(1);
    // The data to convert is the 256 byte values in ascending order, so for a single-byte pair
    // position i of the answer belongs to byte i.
    std::string everyByte(256, '\0');
    for (int i = 0; i < 256; ++i) everyByte[static_cast<std::size_t>(i)] = static_cast<char>(i);
    request.parameter(kMapDataParameter, everyByte);
    return request;
}

}  // namespace

// The map parameter of the reply (LL, CP, data); a reply the host answered
// with a return code, or whose parameter runs past it, is refused.
std::string mapParameter(const HostServerReply& reply, int sourceCcsid, int targetCcsid) {
    const std::uint16_t primary = reply.u16(22);
    const std::string pair = std::to_string(sourceCcsid) + " to " + std::to_string(targetCcsid);
    // The return code is tested before the length, so the parameter is read only from a reply that
    // reports success.
    if (primary != 0) {
        const std::string text = "The host has no conversion table from CCSID " + pair + " (return code " +
                                 std::to_string(primary) + ", " + std::to_string(reply.u16(24)) + ").";
        diag::errorLog().writeLine(text);
        HLX_RAISE(WvccCommException(text, 3));
    }
    const std::uint32_t length = reply.u32(kMapParameterAt);
    // The length counts its own LL and CP, hence the minimum of 6. tableFileContents() relies on
    // it, as it indexes bytes 0 to 5 without a check.
    if (length < 6 || !reply.holds(kMapParameterAt, length))
        hostconn::refuseReply("conversion map of CCSID " + pair, reply.length() - kMapParameterAt, length);
    return reply.bytes(kMapParameterAt, length);
}

std::string tableFileName(int sourceCcsid, int targetCcsid) {
    char name[32];
    // Four hex digits for each CCSID: 500 and 1252 give "01f404e4.tbl". The masks hold each number
    // to four digits, so the name fits the array.
    std::snprintf(name, sizeof name, "%04x%04x.tbl", static_cast<unsigned>(sourceCcsid) & 0xFFFF,
                  static_cast<unsigned>(targetCcsid) & 0xFFFF);
    return name;
}

std::string tableFileContents(const std::string& mapParameter) {
    // Bytes are read from the parameter and written to this copy, so the swaps below cannot read a
    // byte already replaced.
    std::string contents = mapParameter;
    const auto* p = reinterpret_cast<const unsigned char*>(mapParameter.data());
    const std::uint32_t length = (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
    // Writes the length low byte first on any machine: 00 00 01 06 (262) becomes 06 01 00 00. The
    // CP after it is swapped likewise, 00 04 to 04 00, and the data stays as it came.
    for (int i = 0; i < 4; ++i) contents[static_cast<std::size_t>(i)] = static_cast<char>((length >> (8 * i)) & 0xFF);
    contents[4] = static_cast<char>(p[5]);
    contents[5] = static_cast<char>(p[4]);
    return contents;
}

int downloadConversionTable(int sourceCcsid, int targetCcsid) {
    const std::string host = SecurityManager::getCurrRmtLoc();
    if (host.empty()) {
        diag::errorLog().writeLine(
            "CPXL: No host name configured for TCP/IP was found. Conversion table cannot be downloaded.");
        return kNoHostForDownload;
    }
    CentralConversation conversation(host);
    conversation.startServer();
    HostServerReply attributes(kCentralServer);
    // The reply's content is not used, but it must be taken off the connection before the map
    // reply can be read.
    conversation.exchange(attributesRequest(), attributes);
    HostServerReply map(kCentralServer);
    conversation.exchange(mapRequest(sourceCcsid, targetCcsid), map);
    const std::string contents = tableFileContents(mapParameter(map, sourceCcsid, targetCcsid));
    conversation.end();
    // Comes last, so a download that fails earlier writes no file.
    writeTableFile(tableFileName(sourceCcsid, targetCcsid), contents);
    return 0;
}

}  // namespace hlx::remotecall
