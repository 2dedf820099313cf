#pragma once
// The well-known ports of the host's servers; the simulator adds its offset.
// Which server listens on which port is one table in main; an automatic
// offset keeps the whole span from kLowestServed to kHighestServed free, so
// that servers added later fit at the offset chosen today.
namespace halixsim::port {

inline constexpr int kAppc = 397;  // the APPC stand-in's endpoint
inline constexpr int kDdm = 446;
inline constexpr int kPortMapper = 449;
inline constexpr int kCentral = 8470;
inline constexpr int kRemoteCommand = 8475;
inline constexpr int kSignon = 8476;
// The same servers over TLS (halixsim --tls).
inline constexpr int kDdmTls = 448;
inline constexpr int kCentralTls = 9470;
inline constexpr int kRemoteCommandTls = 9475;
inline constexpr int kSignonTls = 9476;

inline constexpr int kLowestServed = kAppc;
inline constexpr int kHighestServed = kSignonTls;  // the highest the host uses

// The port a client of a host below server version 0x40200 listens on for
// the redirector's connection, at the simulator's offset.
inline constexpr int kRedirectorClient = 1025;
// Automatic offsets are multiples of this: no two of the ports above (the
// redirector client's included) differ by a multiple of it, so that two
// simulators at automatic offsets, and the clients they connect back to,
// never want the same port.
inline constexpr int kOffsetStride = 19;

}  // namespace halixsim::port
