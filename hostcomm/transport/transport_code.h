#pragma once
// What a transport return code becomes when it reaches an exported
// function: network down, network unreachable, network reset and connection
// reset (1050, 1051, 1052, 1054) and the TLS failures of the TCP stand-in
// (3001 no TLS at the host, 3002 certificate not trusted, 3003 expired,
// 3004 name mismatch, 3005 TLS not set up, 3006 no TLS port) as they are,
// every other non-zero code 1.
namespace hlx {

inline constexpr int kNetworkDown = 1050;
inline constexpr int kNetworkUnreachable = 1051;
inline constexpr int kNetworkReset = 1052;
inline constexpr int kConnectionReset = 1054;
inline constexpr int kFirstTlsFailure = 3001;
inline constexpr int kLastTlsFailure = 3006;
// Any other communication failure.
inline constexpr int kCommunicationFailure = 1;

constexpr int transportCode(int code) {
    switch (code) {
        case 0:
        case kNetworkDown:
        case kNetworkUnreachable:
        case kNetworkReset:
        case kConnectionReset:
            return code;
        default:
            return code >= kFirstTlsFailure && code <= kLastTlsFailure ? code : kCommunicationFailure;
    }
}

}  // namespace hlx
