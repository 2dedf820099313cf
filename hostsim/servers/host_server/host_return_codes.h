#pragma once
// Return codes of the sign-on, remote-command and central servers: a primary
// code (2 bytes at offset 20 of a reply) and a secondary code (at 22). The
// simulator's choice where the host's exact values are not known; clients
// tell wrong credentials (primary 2 or 3) from an expired password (3/13).
#include <cstdint>

namespace halixsim {

struct ReturnCode {
    std::uint16_t primary = 0;
    std::uint16_t secondary = 0;
    std::uint32_t asWord() const { return (std::uint32_t{primary} << 16) | secondary; }
    bool ok() const { return primary == 0 && secondary == 0; }
};

namespace rc {
inline constexpr ReturnCode kOk{0, 0};
inline constexpr ReturnCode kUserIdUnknown{2, 1};
inline constexpr ReturnCode kUserIdDisabled{2, 2};
inline constexpr ReturnCode kPasswordWrong{3, 11};
inline constexpr ReturnCode kPasswordExpired{3, 13};
inline constexpr ReturnCode kNewPasswordNotValid{3, 16};
inline constexpr ReturnCode kRequestNotValid{4, 1};      // out of order or unsupported
inline constexpr ReturnCode kNoConversionMap{5, 1};
}  // namespace rc

}  // namespace halixsim
