/*
 * Answers one client's remote-command requests on a connection. handle() gives the handshake first
 * turn, then sends a request by its identifier to attribute exchange, run command or program call;
 * the latter two decode the body, check the message option, convert the texts from the host's code
 * pages and hand the work to the built-in program registry. Bad input is thrown as RequestRefused,
 * and refuse() turns a fault into the reply that fits the request identifier. The message key
 * counter runs on from one reply to the next.
 */
#include "remote_command_session.h"

#include "host_programs.h"
#include "host_text.h"
#include "message_items.h"
#include "rle_compression.h"
#include "run_command_request.h"

namespace halixsim {

namespace {

// A 4-byte CCSID, 4 language digits, a 4-byte version and a 2-byte level: 4 + 4 + 4 + 2.
constexpr std::size_t kExchangeAttributesLength = 14;
constexpr std::size_t kMaxCommandCharacters = 32702;
constexpr std::uint32_t kFirstVersionWith255Parameters = 0x00070100;
constexpr std::size_t kParametersBefore = 35;  // what hosts before that version take
constexpr std::uint16_t kUtf16Ccsid = 1200;
constexpr std::uint16_t kOldUcs2Ccsid = 61952;

// The switch has no default, so a compiler can point out a fault added without a code; the return
// after it covers values outside the enumerators.
std::uint16_t codeFor(RequestFault fault) {
    switch (fault) {
        case RequestFault::kIncomplete: return rmtcmd_rc::kIncomplete;
        case RequestFault::kBadLength: return rmtcmd_rc::kBadLength;
        case RequestFault::kNotMatching: return rmtcmd_rc::kRequestNotValid;
        case RequestFault::kBadValue: return rmtcmd_rc::kParameterNotValid;
        case RequestFault::kTooMany: return rmtcmd_rc::kMaximumExceeded;
        case RequestFault::kBadCcsid: return rmtcmd_rc::kCcsidNotValid;
    }
    return rmtcmd_rc::kRequestNotValid;
}

// Called before a command or program is started as well as when the reply is built, so an unknown
// option is refused before anything on the host has changed.
MessageSelection selectionOf(std::uint8_t option) {
    auto selection = messageSelection(option);
    if (!selection) throw RequestRefused(RequestFault::kBadValue, "message option " + std::to_string(option));
    return *selection;
}

// Host digits are 0xF0 to 0xF9 in EBCDIC. An empty value would pass, but the caller hands over
// four bytes.
bool isLanguageVersion(const Bytes& digits) {
    for (std::uint8_t b : digits)
        if (b < 0xF0 || b > 0xF9) return false;
    return true;
}

// Skips UTF-8 continuation bytes (10xxxxxx), so C3 A9 counts as one character.
std::size_t characterCount(const std::string& utf8) {
    std::size_t count = 0;
    for (unsigned char c : utf8)
        if ((c & 0xC0) != 0x80) ++count;
    return count;
}

}  // namespace

HostServerSession::Outcome RemoteCommandSession::handle(const HostRequest& request) {
    if (auto handshake = handleHandshake(request)) return *handshake;
    // End server gets no reply and is honoured even before a successful start.
    if (request.requestId == 0x1004) return Outcome{std::nullopt, true};
    if (!started()) {
        log("request before a successful start server; connection closed");
        return Outcome{std::nullopt, true};
    }
    switch (request.requestId) {
        case 0x1001: return exchangeAttributes(request);
        case 0x1002: return runCommand(request);
        case 0x1003: return callProgram(request);
        default:
            log("request identifier not served here; refused");
            // An unknown identifier is answered in the form of a run command reply;
            // rmtcmd_rc::endsConnection decides whether the connection survives it.
            return codeReply(request, 0x8002, rmtcmd_rc::kRequestIdNotValid);
    }
}

std::optional<HostServerSession::Outcome> RemoteCommandSession::refuse(const HostRequest& request, RequestFault fault) {
    switch (request.requestId) {
        // The fault is dropped here: a refused attribute exchange has one code, whatever was wrong
        // with it.
        case 0x1001: return codeReply(request, 0x8001, rmtcmd_rc::kAttributesNotValid);
        case 0x1002: return codeReply(request, 0x8002, codeFor(fault));
        case 0x1003: return codeReply(request, 0x8003, codeFor(fault));
        default: return HostServerSession::refuse(request, fault);
    }
}

HostServerSession::Outcome RemoteCommandSession::codeReply(const HostRequest& request, std::uint16_t replyId,
                                                           std::uint16_t code) {
    ReplyBuilder builder;
    builder.body().u16(code);
    // The attributes follow the code even when it reports an error, in the same 4 + 4 + 4 + 2
    // bytes as the request; the other replies carry a zero message count instead.
    if (replyId == 0x8001)
        builder.body().u32(job_.textCcsid()).bytes(toHost("2924", 37)).u32(host_.settings.serverVersion).u16(host_.settings.remoteCommandLevel);
    else
        builder.body().u16(0);  // no messages
    return Outcome{reply(builder, request, 4, replyId), rmtcmd_rc::endsConnection(code)};
}

// The job CCSID, in which every text of this connection travels; a job of
// 65535 has the server CCSID for its texts.
HostServerSession::Outcome RemoteCommandSession::exchangeAttributes(const HostRequest& request) {
    ByteReader body = request.body();
    if (body.remaining() < kExchangeAttributesLength)
        throw RequestRefused(RequestFault::kIncomplete, "exchange of attributes shorter than 14 bytes");
    // The client's CCSID is only logged; the reply names the job's own.
    std::uint32_t clientCcsid = body.u32();
    // Kept as raw bytes until checked: only valid digits are converted for the log below.
    Bytes language = body.bytes(4);
    body.skip(4);  // client version
    std::uint16_t clientLevel = body.u16();
    std::uint16_t code = isLanguageVersion(language) ? rmtcmd_rc::kOk : rmtcmd_rc::kLanguageNotValid;
    log("exchange of attributes, client CCSID " + std::to_string(clientCcsid) + ", level " +
        std::to_string(clientLevel) + (code == rmtcmd_rc::kOk ? ", language " + fromHost(language, 37) : ", language not valid"));
    return codeReply(request, 0x8001, code);
}

Bytes RemoteCommandSession::messageReply(const HostRequest& request, std::uint16_t replyId, std::uint16_t code,
                                         const std::vector<HostMessage>& messages, std::uint8_t messageOption) {
    MessageSelection selection = selectionOf(messageOption);
    std::vector<HostMessage> sent = selectMessages(messages, selection);
    ReplyBuilder builder;
    builder.body().u16(code);
    writeMessageList(builder.body(), sent, selection.layout, job_.textCcsid(), nextMessageKey_);
    // Counts the messages sent, not those the option left out. With the key at 1, a reply of three
    // messages leaves it at 4 for the next.
    nextMessageKey_ += static_cast<std::uint32_t>(sent.size());
    return reply(builder, request, 4, replyId);
}

HostServerSession::Outcome RemoteCommandSession::runCommand(const HostRequest& request) {
    RunCommandRequest command = decodeRunCommand(request.body());
    selectionOf(command.messageOption);
    // No CCSID (item 0x1101) and an explicit 0 both mean the job's CCSID. The old UCS-2 number is
    // replaced after that step, so it is also caught when it comes from the job.
    std::uint32_t ccsid = command.ccsid.value_or(0);
    if (ccsid == 0) ccsid = job_.textCcsid();
    if (ccsid == kOldUcs2Ccsid) ccsid = kUtf16Ccsid;
    // The range test must precede the cast: 65573 would narrow to 37 and pass as a known CCSID.
    if (ccsid >= 65535 || !isKnownCcsid(static_cast<std::uint16_t>(ccsid)))
        throw RequestRefused(RequestFault::kBadCcsid, "command CCSID " + std::to_string(ccsid) + " not known");
    std::string text = fromHost(command.text, static_cast<std::uint16_t>(ccsid));
    // Measured after conversion, so the limit counts characters, whatever number of bytes they
    // took on the wire.
    if (characterCount(text) > kMaxCommandCharacters)
        throw RequestRefused(RequestFault::kTooMany, "command longer than " + std::to_string(kMaxCommandCharacters) + " characters");
    CallContext context{host_.model, job_, host_.settings};
    CallOutcome outcome = ProgramRegistry::builtIn().runCommand(context, text);
    log("run command " + text.substr(0, 80) + ": " + (outcome.failed ? "failed" : "done") + ", " +
        std::to_string(outcome.messages.size()) + " messages");
    // A failed command is a normal answer with its messages, and the connection stays open.
    std::uint16_t code = outcome.failed ? rmtcmd_rc::kCommandFailed : rmtcmd_rc::kOk;
    return Outcome{messageReply(request, 0x8002, code, outcome.messages, command.messageOption), false};
}

HostServerSession::Outcome RemoteCommandSession::callProgram(const HostRequest& request) {
    ProgramCallLimits limits;
    // At or above that version the default limit of ProgramCallLimits stands.
    if (host_.settings.serverVersion < kFirstVersionWith255Parameters) limits.maxParameters = kParametersBefore;
    ProgramCallRequest call = decodeProgramCall(request.body(), limits);
    selectionOf(call.messageOption);
    std::uint16_t ccsid = job_.textCcsid();
    std::string program = fromHostField(call.program, ccsid);
    std::string library = fromHostField(call.library, ccsid);
    // The program gets a plain list of parameters, moved out of the wire records. Those keep the
    // usage and maximum length for the reply, but their parameter data must not be read until it
    // has been moved back.
    std::vector<ProgramParameter> parameters;
    parameters.reserve(call.parameters.size());
    for (auto& p : call.parameters) parameters.push_back(std::move(p.parameter));
    CallContext context{host_.model, job_, host_.settings};
    CallOutcome outcome = ProgramRegistry::builtIn().callProgram(context, library, program, parameters);
    // Tested before the failure flag: a requested drop sends no reply at all, even when the
    // outcome also holds messages.
    if (outcome.dropConnection) {
        log("call program " + trimBlanks(library) + "/" + trimBlanks(program) + ": connection dropped, as asked");
        return Outcome{std::nullopt, true};
    }
    log("call program " + trimBlanks(library) + "/" + trimBlanks(program) + ": " +
        (outcome.unresolved ? "not found" : outcome.failed ? "failed" : "done"));
    if (outcome.failed) {
        std::uint16_t code = outcome.unresolved ? rmtcmd_rc::kProgramNotResolved : rmtcmd_rc::kProgramFailed;
        return Outcome{messageReply(request, 0x8003, code, outcome.messages, call.messageOption), false};
    }
    // Paired by index, so the program must leave the number and order of the parameters as they
    // were.
    for (std::size_t i = 0; i < parameters.size(); ++i) call.parameters[i].parameter = std::move(parameters[i]);
    return Outcome{outputReply(request, call.parameters), false};
}

// One item per parameter with output, in parameter order: its full maximum
// length as output length, compressed (usage 22/23) where the request's
// usage allows it and that makes it shorter, otherwise raw (the usage sent,
// or 12/13 for a usage that allowed compression).
Bytes RemoteCommandSession::outputReply(const HostRequest& request, const std::vector<WireParameter>& parameters) {
    ReplyBuilder builder;
    // The count stands in front of the items, hence a first pass with the same hasOutput() test as
    // the second.
    std::uint16_t outputs = 0;
    for (const auto& p : parameters)
        if (p.hasOutput()) ++outputs;
    builder.body().u16(rmtcmd_rc::kOk).u16(outputs);
    for (const auto& p : parameters) {
        if (!p.hasOutput()) continue;
        const Bytes& data = p.parameter.data;
        std::uint16_t usage = p.wireUsage;
        std::optional<Bytes> compressed;
        if (p.outputMayBeCompressed()) {
            compressed = compressRle(data);
            // A parameter usage of 2 gives 22 when compressed and 12 when compressRle returned
            // nothing; a usage of 3 gives 23 or 13.
            usage = static_cast<std::uint16_t>((compressed ? 20 : 10) + p.parameter.usage);
        }
        const Bytes& sent = compressed ? *compressed : data;
        // The item length covers 4 + 2 + 4 + 2 bytes of fixed fields plus the bytes really sent: 8
        // bytes of data give 20. The maximum length stays the uncompressed one.
        builder.body()
            .u32(static_cast<std::uint32_t>(12 + sent.size()))
            .u16(0x1103)
            .u32(p.maxLength)
            .u16(usage)
            .bytes(sent);
    }
    return reply(builder, request, 4, 0x8003);
}

}  // namespace halixsim
