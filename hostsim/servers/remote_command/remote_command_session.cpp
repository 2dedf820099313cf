#include "remote_command_session.h"

#include "host_programs.h"
#include "host_text.h"

namespace halixsim {

namespace {
constexpr std::size_t kMaxParameters = 255;
constexpr std::size_t kMaxParameterBytes = 16 * 1024 * 1024;  // output room a call may ask for
}  // namespace

void writeMessageItem(ByteWriter& writer, const HostMessage& message, std::uint16_t ccsid) {
    Bytes replacement = toHost(replacementData(message.replacements), ccsid);
    Bytes text = toHost(message.text, ccsid);
    if (text.size() > 0xFFFF) text.resize(0xFFFF);
    if (replacement.size() > 0xFFFF) replacement.resize(0xFFFF);
    writer.u32(static_cast<std::uint32_t>(41 + replacement.size() + text.size()))
        .u16(0x1106)
        .bytes(toHostField(message.id, 7, ccsid))
        .bytes(toHostField(message.type, 2, ccsid))
        .u16(message.severity)
        .bytes(toHostField(message.file, 10, ccsid))
        .bytes(toHostField(message.library, 10, ccsid))
        .u16(static_cast<std::uint16_t>(replacement.size()))
        .u16(static_cast<std::uint16_t>(text.size()))
        .bytes(replacement)
        .bytes(text);
}

HostServerSession::Outcome RemoteCommandSession::handle(const HostRequest& request) {
    if (auto handshake = handleHandshake(request)) return *handshake;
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
            throw MalformedRequest("request identifier not served here");
    }
}

HostServerSession::Outcome RemoteCommandSession::exchangeAttributes(const HostRequest& request) {
    ByteReader body = request.body();
    std::uint32_t clientCcsid = body.u32();
    Bytes language = body.bytes(4);
    body.skip(4 + 2);  // client version, datastream level
    log("exchange of attributes, client CCSID " + std::to_string(clientCcsid) + ", language " +
        fromHost(language, 37));
    ReplyBuilder builder;
    builder.body()
        .u16(0)
        .u32(host_.settings.serverCcsid)
        .bytes(toHost("2924", 37))
        .u32(host_.settings.serverVersion)
        .u16(0);
    return Outcome{reply(builder, request, 16, 0x8001), false};
}

Bytes RemoteCommandSession::messageReply(const HostRequest& request, const CallOutcome& outcome) {
    ReplyBuilder builder;
    builder.body().u16(outcome.failed ? 0x0400 : 0).u16(static_cast<std::uint16_t>(outcome.messages.size()));
    for (const auto& message : outcome.messages) writeMessageItem(builder.body(), message, job_.textCcsid());
    return reply(builder, request, 4, 0x8002);
}

HostServerSession::Outcome RemoteCommandSession::runCommand(const HostRequest& request) {
    ByteReader body = request.body();
    body.skip(1);  // message option
    Parameters parameters = readParameters(body);
    const Bytes* text = findParameter(parameters, 0x1101);
    if (!text) throw MalformedRequest("run command without command text (0x1101)");
    std::string command = fromHost(*text, job_.textCcsid());
    CallContext context{host_.model, job_, host_.settings};
    CallOutcome outcome = ProgramRegistry::builtIn().runCommand(context, command);
    log("run command " + command.substr(0, 80) + ": " + (outcome.failed ? "failed" : "done") + ", " +
        std::to_string(outcome.messages.size()) + " messages");
    return Outcome{messageReply(request, outcome), false};
}

HostServerSession::Outcome RemoteCommandSession::callProgram(const HostRequest& request) {
    ByteReader body = request.body();
    std::uint16_t ccsid = job_.textCcsid();
    std::string program = fromHostField(body.bytes(10), ccsid);
    std::string library = fromHostField(body.bytes(10), ccsid);
    body.skip(1);  // message option
    std::uint16_t count = body.u16();
    if (count > kMaxParameters) throw MalformedRequest("more than 255 parameters");
    std::vector<ProgramParameter> parameters;
    std::size_t room = 0;
    for (std::uint16_t i = 0; i < count; ++i) {
        std::uint32_t length = body.u32();
        std::uint16_t codePoint = body.u16();
        if (length < 12 || codePoint != 0x1103) throw MalformedRequest("parameter item " + std::to_string(i + 1) + " is not LL >= 12, CP 0x1103");
        std::uint32_t maxLength = body.u32();
        ProgramParameter parameter;
        parameter.usage = body.u16();
        if (parameter.usage < usage::kInput || parameter.usage > usage::kInputOutput)
            throw MalformedRequest("parameter usage " + std::to_string(parameter.usage));
        std::size_t dataLength = length - 12;
        if (dataLength > maxLength) throw MalformedRequest("parameter data longer than its maximum length");
        room += maxLength;
        if (room > kMaxParameterBytes) throw MalformedRequest("parameters ask for more than 16 MiB");
        parameter.data = body.bytes(dataLength);
        parameter.data.resize(maxLength, 0);
        parameters.push_back(std::move(parameter));
    }
    if (!body.atEnd()) throw MalformedRequest("bytes after the last parameter");
    CallContext context{host_.model, job_, host_.settings};
    CallOutcome outcome = ProgramRegistry::builtIn().callProgram(context, library, program, parameters);
    log("call program " + trimBlanks(library) + "/" + trimBlanks(program) + ": " + (outcome.failed ? "failed" : "done"));
    if (outcome.failed) return Outcome{messageReply(request, outcome), false};
    ReplyBuilder builder;
    std::uint16_t outputs = 0;
    for (const auto& p : parameters)
        if (p.usage != usage::kInput) ++outputs;
    builder.body().u16(0).u16(outputs);
    for (const auto& p : parameters) {
        if (p.usage == usage::kInput) continue;
        builder.body()
            .u32(static_cast<std::uint32_t>(12 + p.data.size()))
            .u16(0x1103)
            .u32(static_cast<std::uint32_t>(p.data.size()))
            .u16(p.usage)
            .bytes(p.data);
    }
    return Outcome{reply(builder, request, 4, 0x8003), false};
}

}  // namespace halixsim
