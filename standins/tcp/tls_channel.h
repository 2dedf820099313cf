#pragma once
// TLS on a connected socket of the TCP stand-in (OpenSSL's libssl), for the
// hosts the hosts table marks *TLS. The server certificate is verified
// against the CA file named by $HLX_TLS_CA, else the system's trust store,
// and must name the host as the table addresses it (a host name, or an IP
// address). Nothing is ever sent in the clear when TLS fails: the caller
// closes the socket.
//
// Codes (besides those of socket_io.h), each with a message of its own in
// the run-time's message file:
#include <cstddef>
#include <cstdint>
#include <string>

namespace hlx::standin {

inline constexpr int kTlsNotSpoken = 3001;       // the peer does not answer in TLS (a clear server)
inline constexpr int kTlsUntrusted = 3002;       // the certificate's issuer is not trusted
inline constexpr int kTlsExpired = 3003;         // the certificate has expired (or is not valid yet)
inline constexpr int kTlsNameMismatch = 3004;    // the certificate does not name the host
inline constexpr int kTlsSetupFailed = 3005;     // TLS cannot be set up here ($HLX_TLS_CA unreadable, ...)
inline constexpr int kTlsNoPort = 3006;          // the service has no TLS port

// The TLS port of a host server's clear port (8470 -> 9470, 8475 -> 9475,
// 8476 -> 9476, 446 -> 448); 0 for a port without one.
std::uint32_t tlsPort(std::uint32_t clearPort);

class TlsChannel;

// Runs the client handshake on the connected socket `fd` within `waitMs`;
// `hostName` is what the certificate must name. 0 and *channel set, or a code.
int startTls(int fd, const std::string& hostName, int waitMs, TlsChannel** channel);

// One receive of at most `capacity` bytes within `waitMs`; *received is 0
// when the peer closed. 0 or a code (1060 when nothing came in time).
int tlsReceive(TlsChannel* channel, std::uint8_t* buffer, std::size_t capacity, int waitMs, std::size_t* received);
// True when bytes already decrypted wait to be received.
bool tlsPending(TlsChannel* channel);
// Writes every byte. 0 or a code.
int tlsSend(TlsChannel* channel, const std::uint8_t* data, std::size_t size);
// Ends TLS (close_notify when `orderly`) and frees the channel; the socket stays open.
void endTls(TlsChannel* channel, bool orderly);

}  // namespace hlx::standin
