#include "host_server_session.h"

#include <cstdio>

#include "host_text.h"
#include "signon_check.h"
#include "sim_log.h"

namespace halixsim {

HostServerSession::HostServerSession(SimHost& host, std::uint16_t serverId, std::string name)
    : host_(host), serverId_(serverId), name_(std::move(name)) {}

void HostServerSession::log(const std::string& text) const { logLine(name_ + " " + peer_ + ": " + text); }

void HostServerSession::serve(Connection& connection) {
    peer_ = connection.peer().substr(connection.peer().find(' ') + 1);
    int answered = 0;
    while (true) {
        std::string why;
        auto request = readHostRequest(connection, why);
        if (!request) {
            log("connection ends: " + why);
            return;
        }
        if (request->serverId != serverId_) {
            char text[64];
            std::snprintf(text, sizeof text, "server identifier 0x%04X is not 0x%04X; connection closed",
                          request->serverId, serverId_);
            log(text);
            return;
        }
        if (host_.settings.dropAfterMessages > 0 && answered >= host_.settings.dropAfterMessages) {
            log("dropping the connection after " + std::to_string(answered) + " messages, as asked");
            return;
        }
        Outcome outcome;
        try {
            outcome = handle(*request);
        } catch (const MalformedRequest& e) {
            char text[48];
            std::snprintf(text, sizeof text, "malformed request 0x%04X: ", request->requestId);
            log(text + std::string(e.what()) + "; connection closed");
            return;
        }
        ++answered;
        if (outcome.reply && !connection.writeAll(*outcome.reply)) {
            log("the reply could not be sent; connection closed");
            return;
        }
        if (outcome.endConnection) {
            log("end server; connection closed");
            return;
        }
    }
}

Bytes HostServerSession::reply(ReplyBuilder& builder, const HostRequest& request, std::uint16_t templateLength,
                               std::uint16_t replyId) const {
    return builder.finish(serverId_, request.correlation, templateLength, replyId);
}

std::optional<HostServerSession::Outcome> HostServerSession::handleHandshake(const HostRequest& request) {
    if (request.requestId == 0x7001) {
        ByteReader body = request.body();
        clientSeed_ = toBlock(body.bytes(8));
        serverSeed_ = randomSeed();
        user_.reset();
        ReplyBuilder builder;
        builder.body().u32(0).bytes(serverSeed_.data(), serverSeed_.size());
        log("exchange of seeds");
        return Outcome{reply(builder, request, 12, 0xF001), false};
    }
    if (request.requestId == 0x7002) return startServer(request);
    return std::nullopt;
}

HostServerSession::Outcome HostServerSession::startServer(const HostRequest& request) {
    ByteReader body = request.body();
    std::uint8_t substituteType = body.u8();
    std::uint8_t sendReply = body.u8();
    Parameters parameters = readParameters(body);
    const Bytes* userId = findParameter(parameters, 0x1104);
    const Bytes* substitute = findParameter(parameters, 0x1105);
    ReturnCode code = rc::kRequestNotValid;
    std::string userName;
    if (!clientSeed_) {
        log("start server before the exchange of seeds: refused");
    } else if (substituteType != 1 || !userId || !substitute) {
        log("start server without a DES substitute and user ID: refused");
    } else {
        SignonCheck check = checkSubstitute(host_.model, *userId, *substitute, serverSeed_, *clientSeed_);
        code = check.code;
        userName = userIdText(*userId);
        if (code.ok()) {
            user_ = check.profile;
            job_ = startJob(host_.settings, host_.model, *user_, serverId_ == server_id::kCentral ? "QZSCSRVS" : "QZRCSRVS");
        }
        log("start server for user " + (userName.empty() ? std::string("(not a name)") : userName) + ": " +
            (code.ok() ? "accepted, job " + job_.qualifiedName()
                       : "refused " + std::to_string(code.primary) + "/" + std::to_string(code.secondary)));
    }
    if (sendReply == 0) return {};
    ReplyBuilder builder;
    builder.body().u32(code.asWord());
    if (code.ok()) {
        builder.parameter(0x1104, *userId);
        ByteWriter jobName;
        jobName.u32(job_.textCcsid()).bytes(toHost(job_.qualifiedName(), job_.textCcsid()));
        builder.parameter(0x111F, jobName.data());
    }
    // Once refused, a new exchange of seeds is needed before the next try.
    if (!code.ok()) clientSeed_.reset();
    return Outcome{reply(builder, request, 4, 0xF002), false};
}

}  // namespace halixsim
