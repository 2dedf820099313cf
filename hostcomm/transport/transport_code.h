#pragma once
// What a transport return code becomes when it reaches an exported
// function: network down, network unreachable, network reset and connection
// reset (1050, 1051, 1052, 1054) as they are, every other non-zero code 1.
namespace hlx {

inline constexpr int kNetworkDown = 1050;
inline constexpr int kNetworkUnreachable = 1051;
inline constexpr int kNetworkReset = 1052;
inline constexpr int kConnectionReset = 1054;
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
            return kCommunicationFailure;
    }
}

}  // namespace hlx
