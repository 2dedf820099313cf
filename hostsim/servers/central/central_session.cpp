#include "central_session.h"

namespace halixsim {

HostServerSession::Outcome CentralSession::handle(const HostRequest& request) {
    if (auto handshake = handleHandshake(request)) return *handshake;
    if (request.requestId == 0x1400) return Outcome{std::nullopt, true};
    if (!started()) {
        log("request before a successful start server; connection closed");
        return Outcome{std::nullopt, true};
    }
    if (request.requestId == 0x1301) {
        ByteReader body = request.body();
        body.skip(4);
        std::uint32_t clientCcsid = body.u32();
        log("exchange of attributes, client CCSID " + std::to_string(clientCcsid));
        ReplyBuilder builder;
        // return code, reserved, server CCSID, server version
        builder.body().u16(0).u16(0).u32(host_.settings.serverCcsid).u32(host_.settings.serverVersion);
        return Outcome{reply(builder, request, 12, 0x9301), false};
    }
    if (request.requestId == 0x1201) return retrieveConversionMap(request);
    throw MalformedRequest("request identifier not served here");
}

HostServerSession::Outcome CentralSession::retrieveConversionMap(const HostRequest& request) {
    ByteReader body = request.body();
    body.skip(2);
    std::uint32_t source = body.u32();
    std::uint32_t target = body.u32();
    body.skip(4);
    Parameters parameters = readParameters(body);
    if (source > 0xFFFF || target > 0xFFFF) throw MalformedRequest("CCSID above 65535");
    std::optional<Bytes> file = host_.maps.tableFile(static_cast<std::uint16_t>(source), static_cast<std::uint16_t>(target));
    ReplyBuilder builder;
    if (!file || file->size() < 6) {
        log("conversion map " + std::to_string(source) + " -> " + std::to_string(target) + ": none");
        builder.body().u32(rc::kNoConversionMap.asWord()).u32(0);
        return Outcome{reply(builder, request, 8, 0x9201), false};
    }
    // The table file's little-endian length and code point travel big-endian.
    const Bytes& bytes = *file;
    std::uint16_t codePoint = static_cast<std::uint16_t>(bytes[4] | (bytes[5] << 8));
    builder.body().u32(0).u32(0).u32(static_cast<std::uint32_t>(bytes.size())).u16(codePoint);
    builder.body().bytes(bytes.data() + 6, bytes.size() - 6);
    log("conversion map " + std::to_string(source) + " -> " + std::to_string(target) + ": " +
        std::to_string(bytes.size()) + " bytes");
    return Outcome{reply(builder, request, 8, 0x9201), false};
}

}  // namespace halixsim
