#pragma once
// Return codes of the sign-on, remote-command and central servers, as the
// host's clients read them:
//  - sign-on codes (start server, exchange of seeds, sign-on information,
//    change password): 4 bytes at offset 20, read here as a primary half
//    (class: 1 request, 2 user, 3 password, 4 server job) and a secondary half;
//  - remote-command codes: 2 bytes at offset 20 (namespace rmtcmd_rc);
//  - central server codes: primary at 22 and secondary at 24 (namespace central_rc).
#include <cstdint>

namespace halixsim {

struct ReturnCode {
    std::uint16_t primary = 0;
    std::uint16_t secondary = 0;
    std::uint32_t asWord() const { return (std::uint32_t{primary} << 16) | secondary; }
    bool ok() const { return primary == 0 && secondary == 0; }
    bool operator==(const ReturnCode&) const = default;
};

namespace rc {
inline constexpr ReturnCode kOk{0, 0};
inline constexpr ReturnCode kRequestNotValid{1, 1};        // exchange of attributes or seeds not valid
inline constexpr ReturnCode kRequestIdNotValid{1, 3};
inline constexpr ReturnCode kSeedNotValid{1, 4};           // zero, or above 0xDFFFFFFFFFFFFFFF
inline constexpr ReturnCode kSeedNeeded{1, 5};             // a substitute before the exchange of seeds
inline constexpr ReturnCode kSubstituteTypeNotValid{1, 6}; // a substitute or token type this host does not take
inline constexpr ReturnCode kUserIdLengthNotValid{1, 7};
inline constexpr ReturnCode kPasswordLengthNotValid{1, 8};
inline constexpr ReturnCode kStartServerNotValid{1, 10};   // user ID or substitute missing
inline constexpr ReturnCode kSignonInfoNotValid{1, 11};    // the same for retrieve sign-on information
inline constexpr ReturnCode kUserIdUnknown{2, 1};
inline constexpr ReturnCode kUserIdDisabled{2, 2};
inline constexpr ReturnCode kNewPasswordNotValid{3, 1};
inline constexpr ReturnCode kPasswordWrong{3, 11};
inline constexpr ReturnCode kPasswordExpired{3, 13};
}  // namespace rc

namespace rmtcmd_rc {
inline constexpr std::uint16_t kOk = 0x0000;
inline constexpr std::uint16_t kAttributesNotValid = 0x0101;
inline constexpr std::uint16_t kLanguageNotValid = 0x0105;  // warning: the primary language is used
inline constexpr std::uint16_t kBadLength = 0x0201;         // an LL below its minimum or past the request
inline constexpr std::uint16_t kIncomplete = 0x0203;        // the request ends inside its layout
inline constexpr std::uint16_t kRequestIdNotValid = 0x0205;
inline constexpr std::uint16_t kRequestNotValid = 0x0301;   // the bytes do not follow the request's layout
inline constexpr std::uint16_t kParameterNotValid = 0x0302;
inline constexpr std::uint16_t kMaximumExceeded = 0x0303;   // connection kept
inline constexpr std::uint16_t kCommandFailed = 0x0400;
inline constexpr std::uint16_t kCcsidNotValid = 0x0401;     // connection kept
inline constexpr std::uint16_t kProgramNotResolved = 0x0500;
inline constexpr std::uint16_t kProgramFailed = 0x0501;

// True for codes after which a client ends the connection (and so does the server).
constexpr bool endsConnection(std::uint16_t code) {
    return (code >= 0x0101 && code <= 0x0103) || (code >= 0x0200 && code <= 0x0305 && code != kMaximumExceeded);
}
}  // namespace rmtcmd_rc

namespace central_rc {
inline constexpr ReturnCode kOk{0, 0};
inline constexpr ReturnCode kRequestNotValid{1, 1};   // request data not valid
inline constexpr ReturnCode kRequestIdNotValid{1, 2};
inline constexpr ReturnCode kNoConversion{2, 1};      // no conversion between the CCSIDs
}  // namespace central_rc

}  // namespace halixsim
