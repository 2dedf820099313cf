#pragma once
// Requests of the host servers, put together byte by byte from the message
// layouts, and small readers for the replies.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "wire_client.h"

namespace hlx::test {

using Seed = std::array<std::uint8_t, 8>;

inline constexpr std::uint16_t kCentral = 0xE000;
inline constexpr std::uint16_t kRemoteCommand = 0xE008;
inline constexpr std::uint16_t kSignon = 0xE009;

void put16(Bytes& b, std::uint16_t v);
void put32(Bytes& b, std::uint32_t v);
std::uint16_t get16(const Bytes& b, std::size_t at);
std::uint32_t get32(const Bytes& b, std::size_t at);

// Header with the length filled in from the body that follows; correlation
// 1 and client attributes (byte 4) 0 unless given.
Bytes request(std::uint16_t server, std::uint16_t templateLength, std::uint16_t requestId, const Bytes& body,
              std::uint32_t correlation = 1, std::uint8_t clientAttributes = 0);
// An LL/CP item.
Bytes item(std::uint16_t codePoint, const Bytes& data);
// Checks what every reply must have: its total length is its size, and it
// echoes the request's server id and correlation.
void expectFrame(const Bytes& reply, const Bytes& request);
// Sends the request and reads its reply, frame checked; 24 zero bytes (and
// a failure) when none comes.
Bytes roundTrip(WireClient& client, const Bytes& request);
Bytes ebcdic(const std::string& text, std::size_t width = 0);  // CCSID 37, blank-padded to width
// CCSID 37 from a table of its own (letters, digits, blank and the
// punctuation of command texts), for expected bytes that do not come from
// the simulator's converter. Blank-padded to `width`.
Bytes cp37(const std::string& text, std::size_t width = 0);
std::string fromEbcdic(const Bytes& bytes, std::size_t at, std::size_t length);

Bytes seedsRequest(std::uint16_t server, const Seed& clientSeed);
Bytes startServerRequest(std::uint16_t server, const Bytes& userId, const Bytes& substitute);
Bytes exchangeAttributesRequest(std::uint32_t ccsid);
Bytes runCommandRequest(const std::string& command);

struct CallParameter {
    std::uint16_t usage;
    std::uint32_t maxLength;
    Bytes data;  // sent for usage 1 and 3
};
Bytes programCallRequest(const std::string& program, const std::string& library, const std::vector<CallParameter>& parameters,
                         std::uint8_t messageOption = 0);

Bytes signonAttributesRequest(const Seed& clientSeed);

// The substitute S(T, n) for user and password given as text.
Seed substitute(const std::string& user, const std::string& password, std::uint64_t sequence,
                const Seed& serverSeed, const Seed& clientSeed);
Seed substituteForToken(const Seed& token, const std::string& user, std::uint64_t sequence,
                        const Seed& serverSeed, const Seed& clientSeed);
Seed token(const std::string& user, const std::string& password);

// Runs seeds and start server; the start-server reply (or nothing).
std::optional<Bytes> signOn(WireClient& client, std::uint16_t server, const std::string& user, const std::string& password);

// A started remote-command connection; fails the test when it cannot start.
std::unique_ptr<WireClient> remoteCommandSession(int port, const std::string& user, const std::string& password);

struct ReplyMessage {
    std::uint16_t codePoint = 0;  // 0x1102 fixed, 0x1106 CCSID, 0x1107 extended form
    std::string id, type, text, file, library;
    std::uint16_t severity = 0;
    Bytes substitution;
};
// The message items of a 0x8002 or failed 0x8003 reply, each read in the
// layout its code point names (texts in CCSID 37).
std::vector<ReplyMessage> replyMessages(const Bytes& reply);
// One message body in the CCSID form, from `at` (after LL and code point)
// to `end`.
ReplyMessage ccsidFormMessage(const Bytes& reply, std::size_t at, std::size_t end);

}  // namespace hlx::test
