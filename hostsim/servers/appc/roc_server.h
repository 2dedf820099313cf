#pragma once
// The remote object call server FVDCROCW: takes one request envelope and
// answers one reply envelope.
//
// Request: envelope (length 2, marker 0x0001) → 0x0002 (length, code point,
// correlation) → 0x0004 (same form) holding the value 13, an empty 0x4002
// item, a 4-byte request code (0x0400 CCSID query, 0x1301 command, 0x1403
// program call), a 2-byte item count and the items.
// Reply: envelope → 0x0003 (correlation of the request) → 0x0005 (same
// correlation) with one item: 0x400B (CCSID query), 0x4000 (command done),
// 0x4008 (the program's data block), or on failure 0x4001 (return code,
// count, one 0x400A item per host message).
#include <optional>

#include "byte_codec.h"
#include "host_job.h"
#include "sim_host.h"

namespace halixsim {

// Return codes in a 0x4001 item (the client reports 0x30000000 + code). A
// program or command that ended with messages gives 8, so that the client
// sees 0x30000008 as over TCP/IP and reads the messages the same way (the
// product-library repair of the tools waits for exactly that).
namespace roc_rc {
inline constexpr std::uint32_t kProgramFailed = 8;
inline constexpr std::uint32_t kCommandFailed = 8;
inline constexpr std::uint32_t kRequestNotValid = 4;
}  // namespace roc_rc

class RocServer {
public:
    RocServer(SimHost& host, HostJob& job) : host_(host), job_(job) {}

    // The reply to one envelope; nothing when the call asks for the
    // connection to be dropped. Throws MalformedRequest for an envelope that
    // breaks its layout.
    std::optional<Bytes> handle(const Bytes& envelope);
    // The CCSID the host reports and expects texts in.
    std::uint16_t hostCcsid() const { return job_.textCcsid(); }

private:
    SimHost& host_;
    HostJob& job_;
};

}  // namespace halixsim
