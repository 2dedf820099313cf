#pragma once
// The well-known ports of the host's servers; the simulator adds its offset.
namespace halixsim::port {

inline constexpr int kAppc = 397;  // the APPC stand-in's endpoint
inline constexpr int kDdm = 446;
inline constexpr int kCentral = 8470;
inline constexpr int kRemoteCommand = 8475;
inline constexpr int kSignon = 8476;

}  // namespace halixsim::port
