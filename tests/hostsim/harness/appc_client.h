#pragma once
// A client of the simulator's APPC endpoint: the stand-in's framing, the
// attach, and remote object call envelopes (FVDCROCW) built byte by byte.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "appc/appc_wire.h"
#include "wire_client.h"

namespace hlx::test {

inline constexpr int kAppcPort = 397;  // plus the simulator's offset

class AppcClient {
public:
    explicit AppcClient(int port) : client_(port) {}

    // The attach reply's return code, -1 when none came.
    std::int32_t attach(const std::string& program, const std::string& user, const std::string& password);
    void send(const Bytes& envelope);
    std::optional<std::pair<hlx::appcwire::FrameType, Bytes>> frame();
    // The reply envelope of one request envelope.
    Bytes call(const Bytes& envelope);
    bool closedByPeer() { return client_.closedByPeer(); }

private:
    WireClient client_;
};

// An item of a request: 2-byte code point, 2-byte length, data.
Bytes rocItem(std::uint16_t codePoint, const Bytes& data);
// envelope → 0x0002 → 0x0004: 13, empty 0x4002, request code, count, items.
Bytes rocEnvelope(std::uint16_t correlation, std::uint32_t code, const std::vector<Bytes>& items);
// Checks the reply frame around the one item and returns the item.
Bytes rocReplyItem(const Bytes& reply, std::uint16_t correlation);

}  // namespace hlx::test
