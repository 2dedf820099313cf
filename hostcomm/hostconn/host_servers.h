#pragma once
// The host servers of the 20-byte-header datastream: their identifiers, their
// ports, and the request and reply identifiers the run-time uses.
#include <cstdint>

namespace hlx::hostconn {

// Server identifiers (header bytes 6-7).
inline constexpr std::uint16_t kCentralServer = 0xE000;
inline constexpr std::uint16_t kRemoteCommandServer = 0xE008;
inline constexpr std::uint16_t kSignonServer = 0xE009;

// Their TCP ports.
inline constexpr std::uint16_t kCentralPort = 8470;
inline constexpr std::uint16_t kRemoteCommandPort = 8475;
inline constexpr std::uint16_t kSignonPort = 8476;

// Requests every server takes first.
inline constexpr std::uint16_t kExchangeSeeds = 0x7001;
inline constexpr std::uint16_t kStartServer = 0x7002;

// The sign-on server.
inline constexpr std::uint16_t kSignonExchangeAttributes = 0x7003;
inline constexpr std::uint16_t kChangePassword = 0x7005;
inline constexpr std::uint16_t kSignonEnd = 0x7006;

// The remote-command server.
inline constexpr std::uint16_t kExchangeAttributes = 0x1001;
inline constexpr std::uint16_t kRunCommand = 0x1002;
inline constexpr std::uint16_t kCallProgram = 0x1003;
inline constexpr std::uint16_t kEndServer = 0x1004;
inline constexpr std::uint16_t kCallProgramReply = 0x8003;

// The central server (its replies carry the request identifier).
inline constexpr std::uint16_t kCentralExchangeAttributes = 0x1301;
inline constexpr std::uint16_t kRetrieveConversionMap = 0x1201;
inline constexpr std::uint16_t kCentralEnd = 0x1400;

// Code points of the parameters.
inline constexpr std::uint16_t kUserIdParameter = 0x1104;
inline constexpr std::uint16_t kSubstituteParameter = 0x1105;

}  // namespace hlx::hostconn
