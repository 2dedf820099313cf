#pragma once
// Scripted APPC peers: the framing of standins/appc/appc_wire.h on the
// socket of a LoopbackPeer.
#include <optional>
#include <vector>

#include "appc_wire.h"
#include "loopback_peer.h"

namespace hlx::test {

// Reads one frame; false at the end of the stream or on a broken header.
inline bool readAppcFrame(int fd, appcwire::FrameType& type, std::vector<std::uint8_t>& payload) {
    std::vector<std::uint8_t> header;
    if (!LoopbackPeer::readExactly(fd, header, appcwire::kFrameHeaderSize)) return false;
    auto length = appcwire::payloadLength(header.data(), &type);
    return length && LoopbackPeer::readExactly(fd, payload, *length);
}

inline void writeAppcFrame(int fd, appcwire::FrameType type, const std::vector<std::uint8_t>& payload) {
    LoopbackPeer::writeAll(fd, appcwire::encodeFrame(type, payload.data(), payload.size()));
}

// Reads the attach and answers it.
inline std::optional<appcwire::Attach> answerAttach(int fd, appcwire::AttachReply reply) {
    appcwire::FrameType type{};
    std::vector<std::uint8_t> payload;
    if (!readAppcFrame(fd, type, payload) || type != appcwire::FrameType::kAttach) return std::nullopt;
    auto attach = appcwire::decodeAttach(payload.data(), payload.size());
    writeAppcFrame(fd, appcwire::FrameType::kAttachReply, appcwire::encodeAttachReply(reply));
    return attach;
}

}  // namespace hlx::test
