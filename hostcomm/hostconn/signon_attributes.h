#pragma once
// The reply of the sign-on server's exchange of attributes (0x7003) as a
// password change reads it.
#include <cstdint>
#include <optional>

#include "hostconn/host_server_message.h"
#include "hostconn/password_substitute.h"

namespace hlx::hostconn {

// What an exchange of attributes that succeeded tells: the server seed
// (parameter 0x1103), the password level (0x1119; 0 when missing) and the
// sign-on server's level (0x1102).
struct SignonAttributes {
    DesBlock serverSeed{};
    int passwordLevel = 0;
    std::uint16_t serverLevel = 0;
};

// Nothing when the reply's return code (4 bytes at 20) is not 0, when a
// parameter's length does not fit the reply, or when it holds no seed.
// Raises MalformedReply for a reply too short for its return code.
std::optional<SignonAttributes> signonAttributes(const HostServerReply& reply);

}  // namespace hlx::hostconn
