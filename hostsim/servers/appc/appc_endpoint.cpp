/*
 * Serves one APPC conversation over a connection, as a sequence of frames. The first frame must be
 * an attach; its program name and user are checked, and the reply goes out before anything else is
 * read. An accepted attach leads either to the DDM service, which sees the data frames as one byte
 * stream through AppcDataSource, or to serveRoc, which answers one data frame with one data frame.
 * Returning from serve() ends the conversation on every path.
 */
#include "appc_endpoint.h"

#include "appc/appc_wire.h"
#include "ddm_service.h"
#include "host_text.h"
#include "password_substitute.h"
#include "roc_server.h"
#include "signon_check.h"
#include "sim_log.h"
#include "sim_ports.h"

namespace halixsim {

namespace wire = hlx::appcwire;
static_assert(port::kAppc == wire::kAppcPort, "the endpoint listens where the stand-in connects");

namespace {

struct Frame {
    wire::FrameType type;
    Bytes payload;
};

std::optional<Frame> readFrame(Connection& connection, std::string& why) {
    std::uint8_t header[wire::kFrameHeaderSize];
    // Only the wait for a new frame may take the idle timeout; the rest of the header and the
    // payload fall under the shorter message timeout.
    ReadStatus status = connection.readExact(header, 4, true);
    if (status == ReadStatus::kOk) status = connection.readExact(header + 4, 1, false);
    if (status != ReadStatus::kOk) {
        why = status == ReadStatus::kTimedOut ? "idle timeout" : status == ReadStatus::kStopping ? "stopping" : "closed by the client";
        return std::nullopt;
    }
    Frame frame{};
    // Also fills in the frame type; no length means that the header is not acceptable, and the
    // payload is then not read.
    auto length = wire::payloadLength(header, &frame.type);
    if (!length) {
        why = "frame header breaks the framing";
        return std::nullopt;
    }
    frame.payload.resize(*length);
    // An empty payload is valid and needs no read. Once the header is in, any failure, a stop
    // included, is reported as a truncated frame.
    if (*length && connection.readExact(frame.payload.data(), *length, false) != ReadStatus::kOk) {
        why = "truncated frame";
        return std::nullopt;
    }
    return frame;
}

bool sendFrame(Connection& connection, wire::FrameType type, const Bytes& payload) {
    return connection.writeAll(wire::encodeFrame(type, payload.data(), payload.size()));
}

// The user's password checked the way the host checks a clear password at
// its password level (levels 0-1: upper case, the "Q" rule), compared by token.
wire::AppcReturnCode checkUser(HostModel& model, const wire::Attach& attach, std::uint8_t passwordLevel,
                               std::optional<UserProfile>& profile) {
    std::string user = upperAscii(attach.userId);
    // An unknown, disabled or expired user and a wrong password all give the same code, so the
    // reply does not tell the client which it was.
    if (user.empty() || user.size() > 10 || attach.password.empty()) return wire::kAppcSecurityNotValid;
    // Filled in even when the password then fails, so callers must go by the return code and not
    // by whether a profile is set.
    profile = model.user(user);
    if (!profile || profile->disabled || profile->passwordExpired) return wire::kAppcSecurityNotValid;
    return clearPasswordMatches(*profile, attach.password, passwordLevel) ? wire::kAppcOk : wire::kAppcSecurityNotValid;
}

// The DDM byte stream of an APPC conversation: the data records in order.
class AppcDataSource : public ddm::ByteSource {
public:
    explicit AppcDataSource(Connection& connection) : connection_(connection) {}
    // Record borders do not matter to the reader. With records of 6 and 10 bytes, a read of 8
    // takes 6 from the first and 2 from the second, and at_ stays at 2 for the next read.
    ReadStatus read(std::uint8_t* into, std::size_t count, bool startOfMessage) override {
        std::size_t got = 0;
        while (got < count) {
            // True at the first call as well, when both are 0. An empty data frame leads straight
            // to the next one.
            if (at_ == record_.size()) {
                std::string why;
                auto frame = readFrame(connection_, why);
                // A timeout, a stop, a deallocate or any other frame type all end the stream as
                // kClosed; `into` may then be partly filled.
                if (!frame || frame->type != wire::FrameType::kData) return ReadStatus::kClosed;
                record_ = std::move(frame->payload);
                at_ = 0;
                continue;
            }
            std::size_t take = std::min(count - got, record_.size() - at_);
            std::copy(record_.begin() + static_cast<std::ptrdiff_t>(at_),
                      record_.begin() + static_cast<std::ptrdiff_t>(at_ + take), into + got);
            at_ += take;
            got += take;
        }
        (void)startOfMessage;
        return ReadStatus::kOk;
    }

private:
    Connection& connection_;
    Bytes record_;
    std::size_t at_ = 0;
};

}  // namespace

void AppcEndpoint::serve(Connection& connection) {
    const std::string who = "appc " + connection.peer().substr(connection.peer().find(' ') + 1);
    std::string why;
    auto first = readFrame(connection, why);
    if (!first || first->type != wire::FrameType::kAttach) {
        logLine(who + ": no attach (" + (first ? "another frame first" : why) + "); connection closed");
        return;
    }
    auto attach = wire::decodeAttach(first->payload.data(), first->payload.size());
    if (!attach) {
        logLine(who + ": malformed attach; connection closed");
        return;
    }
    std::string program = upperAscii(attach->programName);
    wire::AttachReply reply;
    std::optional<UserProfile> profile;
    // Without a DDM service this program is refused like an unknown one.
    bool ddm = program == "REDIVOZI" && ddm_;
    // The program is checked first; for an unknown one the user and password are not looked at.
    if (program != "FVDCROCW" && !ddm) {
        reply.returnCode = wire::kAppcTpNotRecognised;
    } else {
        reply.returnCode = checkUser(host_.model, *attach, host_.settings.passwordLevel, profile);
    }
    // The names come from the client, so the log line takes at most 10 characters of each.
    logLine(who + ": attach " + program.substr(0, 10) + " for user " + upperAscii(attach->userId).substr(0, 10) + ": " +
            (reply.returnCode == wire::kAppcOk ? "accepted" : "refused " + std::to_string(reply.returnCode)));
    // Sent for a refusal too, so that the client learns the return code before the connection
    // ends.
    sendFrame(connection, wire::FrameType::kAttachReply, wire::encodeAttachReply(reply));
    if (reply.returnCode != wire::kAppcOk) return;
    if (ddm) {
        AppcDataSource source(connection);
        ddm::serveDdmConversation(*ddm_, source, [&connection](const Bytes& answer) {
            return sendFrame(connection, wire::FrameType::kData, answer);
        }, who, profile);
        return;
    }
    // The profile is certain to be set here, because checkUser returns kAppcOk only after finding
    // one.
    serveRoc(connection, who, *profile);
}

void AppcEndpoint::serveRoc(Connection& connection, const std::string& who, const UserProfile& profile) {
    std::string why;
    HostJob job = startJob(host_.settings, host_.model, profile, "FVDCROCW");
    job.clientAddress = who.substr(5, who.rfind(':') - 5);
    // Declared between the job and the server, so on every return it is destroyed after the server
    // and while the job still exists.
    JobEnd jobEnd(host_.model, job);
    RocServer server(host_, job);
    int answered = 0;
    while (true) {
        auto frame = readFrame(connection, why);
        if (!frame) {
            logLine(who + ": conversation ends: " + why);
            return;
        }
        if (frame->type == wire::FrameType::kDeallocate) {
            logLine(who + ": deallocated by the client");
            return;
        }
        if (frame->type != wire::FrameType::kData) {
            logLine(who + ": unexpected frame; connection closed");
            return;
        }
        // Tested after a request has arrived: with a limit of 2, two requests are answered and the
        // third is read but gets no answer. 0 turns this off.
        if (host_.settings.dropAfterMessages > 0 && answered >= host_.settings.dropAfterMessages) {
            logLine(who + ": dropping the conversation after " + std::to_string(answered) + " messages, as asked");
            return;
        }
        std::optional<Bytes> answer;
        try {
            answer = server.handle(frame->payload);
        } catch (const MalformedRequest& e) {
            // The client is told with a deallocate frame; other exceptions pass on to the runner,
            // which logs them and ends the connection.
            logLine(who + ": malformed request envelope: " + e.what() + "; conversation deallocated");
            sendFrame(connection, wire::FrameType::kDeallocate, wire::encodeDeallocate(wire::kAppcDeallocatedAbend));
            return;
        }
        // No answer ends the conversation without a further frame.
        if (!answer) return;
        ++answered;
        if (!sendFrame(connection, wire::FrameType::kData, *answer)) return;
    }
}

}  // namespace halixsim
