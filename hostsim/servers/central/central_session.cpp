#include "central_session.h"

#include "data_conversion.h"

namespace halixsim {

namespace {

constexpr std::size_t kAttributesLength = 18;
constexpr std::size_t kConversionMapLength = 14;
constexpr std::uint16_t kCentralLevel = 1;
constexpr std::uint16_t kDataItem = 0x0004;
constexpr std::uint16_t kCcsidListItem = 0x0008;
// The CCSIDs this host lists when the client says it has surrogate support.
constexpr std::uint32_t kListedCcsids[] = {37,   273,  277,  278,  280,  284,  285,  297,  500,  871,
                                           1140, 1141, 1142, 1143, 1144, 1145, 1146, 1147, 1148, 1149,
                                           1200, 13488};

// The 256 bytes 0x00..0xFF in order: the single-byte table request.
bool isEveryByte(const Bytes& data) {
    if (data.size() != 256) return false;
    for (std::size_t i = 0; i < data.size(); ++i)
        if (data[i] != i) return false;
    return true;
}

}  // namespace

HostServerSession::Outcome CentralSession::handle(const HostRequest& request) {
    if (auto handshake = handleHandshake(request)) return *handshake;
    if (request.requestId == 0x1400) return Outcome{std::nullopt, true};
    if (!started()) {
        log("request before a successful start server; connection closed");
        return Outcome{std::nullopt, true};
    }
    if (request.requestId == 0x1301) return exchangeAttributes(request);
    if (request.requestId == 0x1201) return retrieveConversionMap(request);
    log("request identifier not served here; refused");
    return codeReply(request, central_rc::kRequestIdNotValid, true);
}

std::optional<HostServerSession::Outcome> CentralSession::refuse(const HostRequest& request, RequestFault fault) {
    if (request.requestId == 0x1301) return attributesReply(request, central_rc::kRequestNotValid, false);
    if (request.requestId == 0x1201) return codeReply(request, central_rc::kRequestNotValid, false);
    return HostServerSession::refuse(request, fault);
}

HostServerSession::Outcome CentralSession::codeReply(const HostRequest& request, ReturnCode code, bool endConnection) {
    ReplyBuilder builder;
    builder.body().u16(0).u16(code.primary).u16(code.secondary).u16(0);
    return Outcome{reply(builder, request, 8, request.requestId), endConnection};
}

HostServerSession::Outcome CentralSession::attributesReply(const HostRequest& request, ReturnCode code,
                                                           bool withCcsidList) {
    ReplyBuilder builder;
    builder.body()
        .u16(0)
        .u16(code.primary)
        .u16(code.secondary)
        .u16(kCentralLevel)
        .u32(host_.settings.serverCcsid)
        .u32(host_.settings.serverVersion)
        .u16(0)   // license management level
        .u16(0)   // system management level
        .u16(withCcsidList ? 1 : 0);
    if (withCcsidList) {
        std::size_t count = std::size(kListedCcsids);
        builder.body().u32(static_cast<std::uint32_t>(10 + 4 * count)).u16(kCcsidListItem).u32(static_cast<std::uint32_t>(count));
        for (std::uint32_t ccsid : kListedCcsids) builder.body().u32(ccsid);
    }
    return Outcome{reply(builder, request, 22, request.requestId), false};
}

// The host CCSID for a client that found none in its sign-on information;
// with NLS level 1 (surrogate support) the CCSIDs the host converts follow.
HostServerSession::Outcome CentralSession::exchangeAttributes(const HostRequest& request) {
    ByteReader body = request.body();
    if (body.remaining() < kAttributesLength)
        throw RequestRefused(RequestFault::kIncomplete, "exchange of attributes shorter than 18 bytes");
    body.skip(4);  // chain, client datastream level
    std::uint32_t clientCcsid = body.u32();
    body.skip(8);  // client version, license and system management levels
    std::uint16_t nlsLevel = body.u16();
    log("exchange of attributes, client CCSID " + std::to_string(clientCcsid) + ", NLS level " + std::to_string(nlsLevel));
    return attributesReply(request, central_rc::kOk, nlsLevel > 0);
}

// The data item converted from the source to the target CCSID. The single-
// byte table (the bytes 0x00..0xFF) comes from the table generator, whose
// tables the run-time's conversion engine reads; other data is converted as
// it comes.
HostServerSession::Outcome CentralSession::retrieveConversionMap(const HostRequest& request) {
    ByteReader body = request.body();
    if (body.remaining() < kConversionMapLength)
        throw RequestRefused(RequestFault::kIncomplete, "conversion map request shorter than 14 bytes");
    body.skip(2);  // chain
    std::uint32_t source = body.u32();
    std::uint32_t target = body.u32();
    body.skip(4);  // mapping type, parameter count
    Parameters parameters = readParameters(body);
    const Bytes* data = findParameter(parameters, kDataItem);
    if (!data) throw RequestRefused(RequestFault::kNotMatching, "conversion map request without data (0x0004)");
    std::optional<Bytes> converted;
    if (isEveryByte(*data) && source <= 0xFFFF && target <= 0xFFFF) {
        auto file = host_.maps.tableFile(static_cast<std::uint16_t>(source), static_cast<std::uint16_t>(target));
        if (file && file->size() >= 6) converted = Bytes(file->begin() + 6, file->end());
    }
    if (!converted) converted = convertData(source, target, *data);
    std::string pair = std::to_string(source) + " -> " + std::to_string(target);
    if (!converted) {
        log("conversion map " + pair + ": none");
        return codeReply(request, central_rc::kNoConversion, false);
    }
    log("conversion map " + pair + ": " + std::to_string(converted->size()) + " bytes");
    ReplyBuilder builder;
    builder.body().u16(0).u16(0).u16(0).u16(1);
    builder.parameter(kDataItem, *converted);
    return Outcome{reply(builder, request, 8, request.requestId), false};
}

}  // namespace halixsim
