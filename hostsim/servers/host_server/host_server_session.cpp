/*
 * Runs one client connection of a host server, from the first request until either side ends it.
 * serve() reads requests in a loop and passes each to answer(), which calls handle() and turns a
 * malformed request into what refuse() decides. The handshake has an order: exchangeSeeds() stores
 * both seeds, and startServer() checks the client's credentials against them before it sets the
 * user and starts the job.
 */
#include "host_server_session.h"

#include <cstdio>

#include "host_text.h"
#include "sim_log.h"

namespace halixsim {

namespace {
constexpr std::size_t kSeedLength = 8;

std::string hex4(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}
}  // namespace

// The CCSID field takes four bytes ahead of the text, so a 10-byte name becomes 14 bytes of
// parameter data.
Bytes ccsidAndText(std::uint32_t ccsidField, const Bytes& text) {
    ByteWriter writer;
    writer.u32(ccsidField).bytes(text);
    return writer.take();
}

HostServerSession::HostServerSession(SimHost& host, std::uint16_t serverId, std::string name)
    : host_(host), serverId_(serverId), name_(std::move(name)) {}

void HostServerSession::log(const std::string& text) const { logLine(name_ + " " + peer_ + ": " + text); }

void HostServerSession::serve(Connection& connection) {
    peer_ = connection.peerAddress();
    JobEnd jobEnd(host_.model, job_);  // the job of a successful start server ends with the connection
    int answered = 0;
    while (true) {
        std::string why;
        auto request = readHostRequest(connection, why);
        if (!request) {
            log("connection ends: " + why);
            return;
        }
        // A request meant for another server gets no reply, only the close.
        if (request->serverId != serverId_) {
            log("server identifier " + hex4(request->serverId) + " is not " + hex4(serverId_) + "; connection closed");
            return;
        }
        // The check comes after the read: with a setting of 3, three requests are answered and the
        // fourth is read, then dropped without a reply. Zero turns this off.
        if (host_.settings.dropAfterMessages > 0 && answered >= host_.settings.dropAfterMessages) {
            log("dropping the connection after " + std::to_string(answered) + " messages, as asked");
            return;
        }
        std::optional<Outcome> outcome = answer(*request);
        // No outcome at all means close without replying; an outcome that merely lacks a reply
        // passes on to the checks below.
        if (!outcome) return;
        ++answered;
        if (outcome->reply && !connection.writeAll(*outcome->reply)) {
            log("the reply could not be sent; connection closed");
            return;
        }
        // Tested after the write, so the client still receives the reply that explains the close.
        if (outcome->endConnection) {
            log("connection closed after request " + hex4(request->requestId));
            return;
        }
    }
}

// Parsing code further down can throw at any depth; catching here keeps a malformed request from
// leaving the serve() loop as an exception.
std::optional<HostServerSession::Outcome> HostServerSession::answer(const HostRequest& request) {
    try {
        return handle(request);
    } catch (const MalformedRequest& e) {
        auto refusal = refuse(request, faultOf(e));
        log("malformed request " + hex4(request.requestId) + ": " + e.what() +
            (refusal ? "; refused" : "; connection closed"));
        return refusal;
    }
}

// Only a start server request is refused with a reply. Its client seed is dropped, so another
// attempt needs a new exchange first. For other requests the empty result makes serve() close the
// connection.
std::optional<HostServerSession::Outcome> HostServerSession::refuse(const HostRequest& request, RequestFault) {
    if (request.requestId == 0x7002) {
        seeds_.client.reset();
        return signonCodeReply(request, rc::kStartServerNotValid, 0xF002);
    }
    return std::nullopt;
}

Bytes HostServerSession::reply(ReplyBuilder& builder, const HostRequest& request, std::uint16_t templateLength,
                               std::uint16_t replyId) const {
    return builder.finish(serverId_, request.correlation, templateLength, replyId);
}

HostServerSession::Outcome HostServerSession::signonCodeReply(const HostRequest& request, ReturnCode code,
                                                              std::uint16_t replyId) const {
    ReplyBuilder builder;
    builder.body().u32(code.asWord());
    // The template length of 4 covers just the return code.
    return Outcome{reply(builder, request, 4, replyId), false};
}

// Returns nothing for any request id outside the handshake.
std::optional<HostServerSession::Outcome> HostServerSession::handleHandshake(const HostRequest& request) {
    if (request.requestId == 0x7001) return exchangeSeeds(request);
    if (request.requestId == 0x7002) return startServer(request);
    return std::nullopt;
}

// Byte 4 (the substitutes the client can compute) is taken as it comes; byte
// 5 of the reply carries the host's password level.
HostServerSession::Outcome HostServerSession::exchangeSeeds(const HostRequest& request) {
    ByteReader body = request.body();
    ReturnCode code = rc::kOk;
    // Cleared before the new seed is examined, so a failed exchange leaves neither the earlier
    // user nor an old client seed in force.
    user_.reset();
    seeds_.client.reset();
    if (body.remaining() < kSeedLength) {
        code = rc::kRequestNotValid;
    } else {
        Block clientSeed = toBlock(body.bytes(kSeedLength));
        if (isValidSeed(clientSeed))
            seeds_.client = clientSeed;
        else
            code = rc::kSeedNotValid;
    }
    // A new server seed is drawn and sent even when the client's seed was refused; the return code
    // tells the client which case it is.
    seeds_.server = randomSeed();
    ReplyBuilder builder;
    builder.body().u32(code.asWord()).bytes(seeds_.server.data(), seeds_.server.size());
    log("exchange of seeds: " + outcomeText(code));
    // Calls finish() directly because reply() has no argument for the password level in the
    // header. The template length of 12 is the 4-byte code plus the 8-byte seed.
    return Outcome{builder.finish(serverId_, request.correlation, 12, 0xF001, host_.settings.passwordLevel), false};
}

HostServerSession::Outcome HostServerSession::startServer(const HostRequest& request) {
    ByteReader body = request.body();
    // The fixed part is two bytes, the substitute type and the reply flag; parameters start right
    // after it.
    if (body.remaining() < 2) return signonCodeReply(request, rc::kStartServerNotValid, 0xF002);
    std::uint8_t substituteType = body.u8();
    std::uint8_t sendReply = body.u8();
    // A bad parameter length throws from here to answer(), whose refusal carries the same return
    // code as the short body above.
    Parameters parameters = readParameters(body);
    SignonCheck check = checkCredentials(host_.model, substituteType, parameters, seeds_,
                                         host_.settings.passwordLevel, rc::kStartServerNotValid);
    if (check.code.ok()) {
        user_ = check.profile;
        job_ = startJob(host_.settings, host_.model, *user_, serverId_ == server_id::kCentral ? "QZSCSRVS" : "QZRCSRVS");
        // Cuts the peer address at its last colon, so "host:5000" becomes "host"; without a colon
        // the whole text is kept.
        job_.clientAddress = peer_.substr(0, peer_.rfind(':'));
    }
    log("start server for user " + nameForLog(check.userName) + ": " +
        outcomeText(check.code) + (check.code.ok() ? ", job " + job_.qualifiedName() : ""));
    // Once refused, a new exchange of seeds is needed before the next try.
    if (!check.code.ok()) seeds_.client.reset();
    // The client asked for no reply, so even a refusal goes unsent and shows only in the log. This
    // is an outcome without a reply, not a missing one, so serve() still counts the request as
    // answered.
    if (sendReply == 0) return {};
    ReplyBuilder builder;
    builder.body().u32(check.code.asWord());
    // Only a successful check adds the user ID and job name; a refusal is the bare code.
    if (check.code.ok()) {
        builder.parameter(0x1104, ccsidAndText(37, toHostField(user_->userId, 10, 37)));
        // The CCSID field is 0 here although the name is encoded in 37, unlike the user ID above,
        // which states its CCSID.
        builder.parameter(0x111F, ccsidAndText(0, toHost(job_.qualifiedName(), 37)));
    }
    return Outcome{reply(builder, request, 4, 0xF002), false};
}

}  // namespace halixsim
