/*
 * Builds requests for the host servers byte by byte, exchanges them over a WireClient and takes
 * the replies apart. The request builders put a body together with the big-endian writers and hand
 * it to request(), which sets a 20-byte header in front. signOn runs the handshake in two steps,
 * since the password substitute depends on the seed the server returns first; remoteCommandSession
 * does the same on a new connection. On the reply side get16 and get32 throw when the bytes run
 * out, and replyMessages uses them to decode three message layouts.
 */
#include "host_requests.h"

#include <gtest/gtest.h>

#include "host_text.h"
#include "password_substitute.h"

namespace hlx::test {

// High byte first: 0x1234 is appended as 12 34. put32 relies on this by writing its upper half
// before its lower one.
void put16(Bytes& b, std::uint16_t v) {
    b.push_back(static_cast<std::uint8_t>(v >> 8));
    b.push_back(static_cast<std::uint8_t>(v));
}

void put32(Bytes& b, std::uint32_t v) {
    put16(b, static_cast<std::uint16_t>(v >> 16));
    put16(b, static_cast<std::uint16_t>(v));
}

// The check turns a truncated reply into an exception instead of a read past the end; get32 gets
// the same protection for both of its halves.
std::uint16_t get16(const Bytes& b, std::size_t at) {
    if (at + 2 > b.size()) throw std::out_of_range("reply too short");
    return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}

std::uint32_t get32(const Bytes& b, std::size_t at) { return (std::uint32_t{get16(b, at)} << 16) | get16(b, at + 2); }

Bytes request(std::uint16_t server, std::uint16_t templateLength, std::uint16_t requestId, const Bytes& body,
              std::uint32_t correlation, std::uint8_t clientAttributes) {
    Bytes b;
    // The total counts the header itself, so an 8-byte body gives 28. The template length is
    // written as the caller passes it and is not compared with the body.
    put32(b, static_cast<std::uint32_t>(20 + body.size()));
    b.push_back(clientAttributes);
    b.push_back(0);
    put16(b, server);
    put32(b, 0);
    put32(b, correlation);
    put16(b, templateLength);
    put16(b, requestId);
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// The length covers its own 4 bytes and the code point: 3 data bytes give 9.
Bytes item(std::uint16_t codePoint, const Bytes& data) {
    Bytes b;
    put32(b, static_cast<std::uint32_t>(data.size() + 6));
    put16(b, codePoint);
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

void expectFrame(const Bytes& reply, const Bytes& request) {
    // A failed ASSERT leaves only this function, so roundTrip still returns the short reply to its
    // caller.
    ASSERT_GE(reply.size(), 20u);
    EXPECT_EQ(get32(reply, 0), reply.size());
    EXPECT_EQ(get16(reply, 6), get16(request, 6)) << "server id";
    EXPECT_EQ(get32(reply, 12), get32(request, 12)) << "correlation";
}

Bytes roundTrip(WireClient& client, const Bytes& request) {
    EXPECT_TRUE(client.send(request));
    auto reply = client.receiveReply();
    EXPECT_TRUE(reply.has_value());
    // With 24 zero bytes the return code at 20 and the message count at 22 can still be read
    // without an exception. They look like success with no messages, so the failure recorded above
    // is what marks the test.
    if (!reply) return Bytes(24, 0);
    expectFrame(*reply, request);
    return *reply;
}

// Width 0 converts the text at its own length; any other width makes a field of that size.
Bytes ebcdic(const std::string& text, std::size_t width) {
    return width ? halixsim::toHostField(text, width, 37) : halixsim::toHost(text, 37);
}

Bytes cp37(const std::string& text, std::size_t width) {
    static const std::string punctuation = " .<(+&!$*);-/,%_>?:#@'=\"";
    static const std::uint8_t punctuationCodes[] = {0x40, 0x4B, 0x4C, 0x4D, 0x4E, 0x50, 0x5A, 0x5B, 0x5C, 0x5D, 0x5E,
                                                    0x60, 0x61, 0x6B, 0x6C, 0x6D, 0x6E, 0x6F, 0x7A, 0x7B, 0x7C, 0x7D,
                                                    0x7E, 0x7F};
    Bytes out;
    for (char c : text) {
        if (c >= 'A' && c <= 'I') out.push_back(static_cast<std::uint8_t>(0xC1 + (c - 'A')));
        else if (c >= 'J' && c <= 'R') out.push_back(static_cast<std::uint8_t>(0xD1 + (c - 'J')));
        else if (c >= 'S' && c <= 'Z') out.push_back(static_cast<std::uint8_t>(0xE2 + (c - 'S')));
        else if (c >= 'a' && c <= 'i') out.push_back(static_cast<std::uint8_t>(0x81 + (c - 'a')));
        else if (c >= 'j' && c <= 'r') out.push_back(static_cast<std::uint8_t>(0x91 + (c - 'j')));
        else if (c >= 's' && c <= 'z') out.push_back(static_cast<std::uint8_t>(0xA2 + (c - 's')));
        else if (c >= '0' && c <= '9') out.push_back(static_cast<std::uint8_t>(0xF0 + (c - '0')));
        else if (auto at = punctuation.find(c); at != std::string::npos) out.push_back(punctuationCodes[at]);
        else throw std::invalid_argument(std::string("no CCSID 37 byte for '") + c + "' in the test table");
    }
    // Short text is padded with EBCDIC blanks; text longer than the width stays whole.
    if (out.size() < width) out.resize(width, 0x40);
    return out;
}

std::string fromEbcdic(const Bytes& bytes, std::size_t at, std::size_t length) {
    if (at + length > bytes.size()) throw std::out_of_range("reply too short");
    return halixsim::fromHost(Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                                    bytes.begin() + static_cast<std::ptrdiff_t>(at + length)), 37);
}

Bytes seedsRequest(std::uint16_t server, const Seed& clientSeed) {
    return request(server, 8, 0x7001, Bytes(clientSeed.begin(), clientSeed.end()));
}

Bytes startServerRequest(std::uint16_t server, const Bytes& userId, const Bytes& substitute) {
    // The item lengths are constants: 16 is 6 plus a 10-byte user ID, 14 is 6 plus an 8-byte
    // substitute. Arguments of other sizes would make them wrong. With the two leading bytes the
    // body comes to 32, the template length 0x20.
    Bytes body = {1, 1};
    put32(body, 16);
    put16(body, 0x1104);
    body.insert(body.end(), userId.begin(), userId.end());
    put32(body, 14);
    put16(body, 0x1105);
    body.insert(body.end(), substitute.begin(), substitute.end());
    return request(server, 0x20, 0x7002, body);
}

Bytes exchangeAttributesRequest(std::uint32_t ccsid) {
    Bytes body;
    put32(body, ccsid);
    Bytes language = ebcdic("2924");
    body.insert(body.end(), language.begin(), language.end());
    put32(body, 1);
    put16(body, 0);
    // 14 is the whole body: 4 for the CCSID, 4 for the language, then 4 and 2.
    return request(kRemoteCommand, 14, 0x1001, body);
}

Bytes runCommandRequest(const std::string& command) {
    Bytes text = ebcdic(command);
    Bytes body = {0};
    put32(body, static_cast<std::uint32_t>(text.size() + 6));
    put16(body, 0x1101);
    body.insert(body.end(), text.begin(), text.end());
    // The 7 extra bytes are the leading zero byte and the item's length and code point.
    return request(kRemoteCommand, static_cast<std::uint16_t>(text.size() + 7), 0x1002, body);
}

Bytes programCallRequest(const std::string& program, const std::string& library, const std::vector<CallParameter>& parameters,
                         std::uint8_t messageOption) {
    Bytes body = ebcdic(program, 10);
    Bytes lib = ebcdic(library, 10);
    body.insert(body.end(), lib.begin(), lib.end());
    body.push_back(messageOption);
    put16(body, static_cast<std::uint16_t>(parameters.size()));
    for (const auto& p : parameters) {
        // A parameter with usage 2 announces its maximum length but carries no data, so its item
        // is 12 bytes long; with any other usage, 4 data bytes make it 16.
        bool sendsData = p.usage != 2;
        put32(body, static_cast<std::uint32_t>(12 + (sendsData ? p.data.size() : 0)));
        put16(body, 0x1103);
        put32(body, p.maxLength);
        put16(body, p.usage);
        if (sendsData) body.insert(body.end(), p.data.begin(), p.data.end());
    }
    return request(kRemoteCommand, static_cast<std::uint16_t>(body.size()), 0x1003, body);
}

Bytes signonAttributesRequest(const Seed& clientSeed) {
    Bytes body;
    put32(body, 10);
    put16(body, 0x1101);
    put32(body, 1);
    put32(body, 8);
    put16(body, 0x1102);
    put16(body, 0);
    put32(body, 14);
    put16(body, 0x1103);
    body.insert(body.end(), clientSeed.begin(), clientSeed.end());
    // 18 is the sum of the first two items, 10 and 8; the 14-byte seed item comes after them.
    return request(kSignon, 18, 0x7003, body);
}

// User and password are encoded in CCSID 500 here, unlike the CCSID 37 of ebcdic().
// substituteForToken encodes the user the same way, and the two must agree.
Seed token(const std::string& user, const std::string& password) {
    return halixsim::passwordToken(halixsim::toHostField(user, 10, 500), halixsim::toHostField(password, 10, 500));
}

Seed substituteForToken(const Seed& token, const std::string& user, std::uint64_t sequence, const Seed& serverSeed,
                        const Seed& clientSeed) {
    return halixsim::passwordSubstitute(token, sequence, serverSeed, clientSeed, halixsim::toHostField(user, 10, 500));
}

Seed substitute(const std::string& user, const std::string& password, std::uint64_t sequence, const Seed& serverSeed,
                const Seed& clientSeed) {
    return substituteForToken(token(user, password), user, sequence, serverSeed, clientSeed);
}

// Nothing comes back when a send or receive fails or the seeds are refused. The second reply is
// returned unjudged, so the caller has to check its return code at offset 20.
std::optional<Bytes> signOn(WireClient& client, std::uint16_t server, const std::string& user, const std::string& password) {
    Seed clientSeed = {0, 0, 0, 0, 0x12, 0x34, 0x56, 0x78};
    if (!client.send(seedsRequest(server, clientSeed))) return std::nullopt;
    auto seeds = client.receiveReply();
    // The server seed occupies bytes 24 to 31, hence the minimum of 32.
    if (!seeds || seeds->size() < 32 || get32(*seeds, 20) != 0) return std::nullopt;
    Seed serverSeed;
    std::copy(seeds->begin() + 24, seeds->begin() + 32, serverSeed.begin());
    Seed sub = substitute(user, password, 1, serverSeed, clientSeed);
    if (!client.send(startServerRequest(server, ebcdic(user, 10), Bytes(sub.begin(), sub.end())))) return std::nullopt;
    return client.receiveReply();
}

std::unique_ptr<WireClient> remoteCommandSession(int port, const std::string& user, const std::string& password) {
    // The checks below are EXPECTs, so a client is returned even when the sign-on failed.
    auto client = std::make_unique<WireClient>(port);
    EXPECT_TRUE(client->connected());
    auto reply = signOn(*client, kRemoteCommand, user, password);
    EXPECT_TRUE(reply.has_value());
    if (reply) {
        EXPECT_EQ(get32(*reply, 20), 0u);
    }
    return client;
}

namespace {

// A (4-byte length, value) field of the CCSID and extended forms.
Bytes lengthAndValue(const Bytes& reply, std::size_t& at) {
    // This length leaves out its own 4 bytes, unlike that of an item. Moving `at` past the value
    // lets successive calls walk through a message, so even unwanted fields must be read.
    std::uint32_t length = get32(reply, at);
    if (at + 4 + length > reply.size()) throw std::out_of_range("message field past the reply");
    Bytes value(reply.begin() + static_cast<std::ptrdiff_t>(at + 4),
                reply.begin() + static_cast<std::ptrdiff_t>(at + 4 + length));
    at += 4 + length;
    return value;
}

std::string text37(const Bytes& bytes) { return halixsim::fromHost(bytes, 37); }

}  // namespace

// `at` points behind the item's length and code point. Type comes before ID here, while the
// extended form has them the other way round.
ReplyMessage ccsidFormMessage(const Bytes& reply, std::size_t at, std::size_t end) {
    ReplyMessage m;
    m.codePoint = 0x1106;
    at += 8;  // text and replacement data CCSIDs
    m.severity = get16(reply, at);
    at += 2;
    m.type = text37(lengthAndValue(reply, at));
    m.id = text37(lengthAndValue(reply, at));
    m.file = text37(lengthAndValue(reply, at));
    m.library = text37(lengthAndValue(reply, at));
    m.text = text37(lengthAndValue(reply, at));
    m.substitution = lengthAndValue(reply, at);
    lengthAndValue(reply, at);  // help
    EXPECT_EQ(at, end) << "CCSID-form message ends where its LL says";
    return m;
}

std::vector<ReplyMessage> replyMessages(const Bytes& reply) {
    std::vector<ReplyMessage> messages;
    std::uint16_t count = get16(reply, 22);
    // Items start right after the count at offset 22.
    std::size_t at = 24;
    for (std::uint16_t i = 0; i < count; ++i) {
        std::uint32_t length = get32(reply, at);
        std::uint16_t codePoint = get16(reply, at + 4);
        ReplyMessage m;
        if (codePoint == 0x1106) {
            m = ccsidFormMessage(reply, at + 6, at + length);
        } else if (codePoint == 0x1107) {
            std::size_t field = at + 6;
            m.codePoint = codePoint;
            // Severity is a length-prefixed 4-byte number in this form, not a bare 16-bit one.
            m.severity = static_cast<std::uint16_t>(get32(lengthAndValue(reply, field), 0));
            m.id = text37(lengthAndValue(reply, field));
            m.type = text37(lengthAndValue(reply, field));
            lengthAndValue(reply, field);  // key
            m.file = text37(lengthAndValue(reply, field));
            m.library = text37(lengthAndValue(reply, field));
            // Passes over 17 fields, 7 to 23 inclusive, to reach the substitution data.
            for (int skipped = 7; skipped <= 23; ++skipped) lengthAndValue(reply, field);
            m.substitution = lengthAndValue(reply, field);
            m.text = text37(lengthAndValue(reply, field));
            lengthAndValue(reply, field);  // help
            EXPECT_EQ(field, at + length) << "extended-form message ends where its LL says";
        } else {
            // Any other code point is read as the fixed layout, whose variable part starts at 41.
            // With 10 bytes of replacement data and 20 of text the item is 71 long and the text
            // begins at 51.
            m.codePoint = codePoint;
            m.id = fromEbcdic(reply, at + 6, 7);
            m.type = fromEbcdic(reply, at + 13, 2);
            m.severity = get16(reply, at + 15);
            m.file = fromEbcdic(reply, at + 17, 10);
            m.library = fromEbcdic(reply, at + 27, 10);
            std::uint16_t replacementLength = get16(reply, at + 37);
            std::uint16_t textLength = get16(reply, at + 39);
            EXPECT_EQ(length, 41u + replacementLength + textLength);
            m.substitution = Bytes(reply.begin() + static_cast<std::ptrdiff_t>(at + 41),
                                   reply.begin() + static_cast<std::ptrdiff_t>(at + 41 + replacementLength));
            m.text = fromEbcdic(reply, at + 41 + replacementLength, textLength);
        }
        messages.push_back(m);
        // Steps by the item's stated length, not by what was decoded, so a layout mismatch in one
        // message does not shift the next.
        at += length;
    }
    EXPECT_EQ(at, reply.size()) << "message items fill the reply";
    return messages;
}

}  // namespace hlx::test
