#include "host_datastream.h"

namespace halixsim {

std::optional<HostRequest> readHostRequest(Connection& connection, std::string& why) {
    std::uint8_t header[kHeaderLength];
    ReadStatus status = connection.readExact(header, 4, true);
    if (status != ReadStatus::kOk) {
        why = status == ReadStatus::kTimedOut ? "idle timeout" : status == ReadStatus::kStopping ? "stopping" : "closed by the client";
        return std::nullopt;
    }
    ByteReader lengthReader(header, 4);
    std::uint32_t length = lengthReader.u32();
    if (length < kHeaderLength || length > kMaxRequestLength) {
        why = "request length " + std::to_string(length) + " out of range";
        return std::nullopt;
    }
    HostRequest request;
    request.bytes.resize(length);
    std::copy(header, header + 4, request.bytes.begin());
    status = connection.readExact(request.bytes.data() + 4, length - 4, false);
    if (status != ReadStatus::kOk) {
        why = status == ReadStatus::kTimedOut ? "truncated request (timeout)" : "truncated request";
        return std::nullopt;
    }
    ByteReader reader(request.bytes);
    reader.skip(4);
    std::uint16_t headerId = reader.u16();
    request.serverId = reader.u16();
    reader.skip(4);  // instance
    request.correlation = reader.u32();
    request.templateLength = reader.u16();
    request.requestId = reader.u16();
    if (headerId != 0) {
        why = "header identifier " + std::to_string(headerId) + " is not 0";
        return std::nullopt;
    }
    if (request.templateLength > length - kHeaderLength) {
        why = "template length " + std::to_string(request.templateLength) + " exceeds the request";
        return std::nullopt;
    }
    return request;
}

Parameters readParameters(ByteReader& reader) {
    Parameters parameters;
    while (!reader.atEnd()) {
        std::uint32_t length = reader.u32();
        std::uint16_t codePoint = reader.u16();
        if (length < 6) throw MalformedRequest("parameter length " + std::to_string(length) + " below 6");
        parameters.emplace_back(codePoint, reader.bytes(length - 6));
    }
    return parameters;
}

const Bytes* findParameter(const Parameters& parameters, std::uint16_t codePoint) {
    for (const auto& [cp, data] : parameters)
        if (cp == codePoint) return &data;
    return nullptr;
}

ReplyBuilder::ReplyBuilder() { writer_.fill(0, kHeaderLength); }

ReplyBuilder& ReplyBuilder::parameter(std::uint16_t codePoint, const Bytes& data) {
    writer_.u32(static_cast<std::uint32_t>(data.size() + 6)).u16(codePoint).bytes(data);
    return *this;
}

Bytes ReplyBuilder::finish(std::uint16_t serverId, std::uint32_t correlation, std::uint16_t templateLength,
                           std::uint16_t replyId) {
    writer_.patchU32(0, static_cast<std::uint32_t>(writer_.size()));
    writer_.patchU16(4, 0);
    writer_.patchU16(6, serverId);
    writer_.patchU32(8, 0);
    writer_.patchU32(12, correlation);
    writer_.patchU16(16, templateLength);
    writer_.patchU16(18, replyId);
    return writer_.take();
}

}  // namespace halixsim
