/*
 * Builds the client side of a DDM conversation and takes the replies apart. Requests grow from the
 * inside out: object frames a value, join lays parameters side by side, command puts them under a
 * code point, and dss adds the six-byte header. DdmClient sends those bytes and gathers one reply
 * chain, which find, child and replyShape then search or print. signedOnSession and readWholeFile
 * string these pieces into whole conversations, drawing a fresh correlator from the client for
 * each request.
 */
#include "ddm_requests.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace hlx::test::ddm {

// The short length counts its own four header bytes, so a 2-byte value is sent with length 0006.
// The extended form is 0x8008, the code point, then a 4-byte length of the value alone. objects
// reads both forms back, so the two must change together.
Bytes object(std::uint16_t codePoint, const Bytes& value) {
    Bytes b;
    if (value.size() + 4 <= 0x7FFF) {
        put16(b, static_cast<std::uint16_t>(value.size() + 4));
        put16(b, codePoint);
    } else {
        put16(b, 0x8008);
        put16(b, codePoint);
        put32(b, static_cast<std::uint32_t>(value.size()));
    }
    b.insert(b.end(), value.begin(), value.end());
    return b;
}

Bytes u8Object(std::uint16_t codePoint, std::uint8_t value) { return object(codePoint, Bytes{value}); }

Bytes u16Object(std::uint16_t codePoint, std::uint16_t value) {
    Bytes v;
    put16(v, value);
    return object(codePoint, v);
}

Bytes join(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The length includes the six header bytes. Content is never split into continued segments here,
// so it has to stay within 32761 bytes: the top bit of the length is the continuation flag that
// receiveChain tests. A chained request with the same-correlator bit gets format 0x51, a plain one
// 0x01.
Bytes dss(std::uint8_t type, std::uint16_t correlator, const Bytes& content, bool chained, bool sameCorrelator) {
    Bytes b;
    put16(b, static_cast<std::uint16_t>(content.size() + 6));
    b.push_back(0xD0);
    b.push_back(static_cast<std::uint8_t>(type | (chained ? 0x40 : 0) | (sameCorrelator ? 0x10 : 0)));
    put16(b, correlator);
    b.insert(b.end(), content.begin(), content.end());
    return b;
}

Bytes command(std::uint16_t correlator, std::uint16_t codePoint, const Bytes& parameters, bool chained,
              bool sameCorrelator) {
    return dss(1, correlator, object(codePoint, parameters), chained, sameCorrelator);
}

// Walks the objects by their lengths. One bad length discards what was already parsed, since
// nothing after it can be located; one to three bytes left over at the end are ignored.
std::vector<Object> objects(const Bytes& content) {
    std::vector<Object> out;
    std::size_t at = 0;
    while (at + 4 <= content.size()) {
        std::size_t length = get16(content, at);
        std::uint16_t codePoint = get16(content, at + 2);
        std::size_t header = 4;
        // The top bit marks the extended form, whose 4-byte length excludes the header; the short
        // length includes it, hence the subtraction below. Both branches leave the value's size
        // alone in length.
        if (length & 0x8000) {
            if (at + 8 > content.size()) return {};
            length = get32(content, at + 4);
            header = 8;
        } else {
            if (length < 4) return {};
            length -= 4;
        }
        if (at + header + length > content.size()) return {};
        out.push_back({codePoint, Bytes(content.begin() + static_cast<std::ptrdiff_t>(at + header),
                                        content.begin() + static_cast<std::ptrdiff_t>(at + header + length))});
        at += header + length;
    }
    return out;
}

std::optional<Object> find(const std::vector<Dss>& chain, std::uint16_t codePoint) {
    for (const auto& d : chain)
        for (auto& o : objects(d.content))
            if (o.codePoint == codePoint) return o;
    return std::nullopt;
}

std::vector<Object> findAll(const std::vector<Dss>& chain, std::uint16_t codePoint) {
    std::vector<Object> found;
    for (const auto& d : chain)
        for (auto& o : objects(d.content))
            if (o.codePoint == codePoint) found.push_back(o);
    return found;
}

// Only direct children are searched, because the compound's value is parsed once as a flat run of
// objects; go deeper by calling this again on the result.
std::optional<Object> child(const Object& compound, std::uint16_t codePoint) {
    for (auto& o : objects(compound.value))
        if (o.codePoint == codePoint) return o;
    return std::nullopt;
}

std::uint16_t svrcod(const Object& replyMessage) {
    auto s = child(replyMessage, cp::kSvrcod);
    return s && s->value.size() == 2 ? get16(s->value, 0) : 0xFFFF;
}

std::vector<std::string> hostMessageIds(const std::vector<Dss>& chain) {
    std::vector<std::string> ids;
    for (const auto& m : findAll(chain, cp::kHostMessage)) {
        auto id = child(m, cp::kMessageId);
        // A message without an identifier still adds an empty string, so the positions match the
        // host messages in the chain.
        ids.push_back(id ? fromEbcdic(id->value, 0, id->value.size()) : std::string());
    }
    return ids;
}

std::string replyShape(const std::vector<Dss>& chain) {
    std::string shape;
    char hex[8];
    for (const auto& d : chain) {
        if (!shape.empty()) shape += " | ";
        shape += std::to_string(d.type()) + ":";
        bool first = true;
        for (const auto& o : objects(d.content)) {
            std::snprintf(hex, sizeof hex, "%04X", o.codePoint);
            shape += (first ? "" : ",") + std::string(hex);
            first = false;
            // Code points 0x12xx count as reply messages, except SECCHKRM, which is printed
            // without a severity. One that lacks a severity code shows svrcod's fallback as
            // "(65535)".
            const bool replyMessage = (o.codePoint & 0xFF00) == 0x1200 && o.codePoint != cp::kSecchkrm;
            if (o.codePoint == cp::kHostMessage) {
                auto id = child(o, cp::kMessageId);
                shape += "(" + (id ? fromEbcdic(id->value, 0, id->value.size()) : std::string()) + "/" +
                         std::to_string(svrcod(o)) + ")";
            } else if (replyMessage) {
                shape += "(" + std::to_string(svrcod(o)) + ")";
            }
        }
    }
    return shape;
}

// The timeout applies to each receive, not to the chain as a whole. Any failure drops the DSSs
// already collected, and the stream may then stand in the middle of a DSS, so the conversation
// should not be continued after it.
std::optional<std::vector<Dss>> DdmClient::receiveChain(int timeoutMs) {
    std::vector<Dss> chain;
    while (true) {
        auto header = wire_.receiveExact(6, timeoutMs);
        if (!header) return std::nullopt;
        Dss d;
        std::uint16_t length = get16(*header, 0);
        bool continued = length & 0x8000;
        length &= 0x7FFF;
        if (length < 6 || (*header)[2] != 0xD0) return std::nullopt;
        d.format = (*header)[3];
        d.correlator = get16(*header, 4);
        if (length > 6) {
            auto content = wire_.receiveExact(length - 6u, timeoutMs);
            if (!content) return std::nullopt;
            d.content = *content;
        }
        // A continued DSS goes on in segments that carry only a 2-byte length, which counts
        // itself: 0x8064 means 98 more bytes and another segment after them. The pieces are
        // appended so that objects sees one unbroken content.
        while (continued) {
            auto segment = wire_.receiveExact(2, timeoutMs);
            if (!segment) return std::nullopt;
            std::uint16_t segmentLength = get16(*segment, 0);
            continued = segmentLength & 0x8000;
            segmentLength &= 0x7FFF;
            if (segmentLength < 2) return std::nullopt;
            auto more = wire_.receiveExact(segmentLength - 2u, timeoutMs);
            if (!more) return std::nullopt;
            d.content.insert(d.content.end(), more->begin(), more->end());
        }
        chain.push_back(std::move(d));
        // Tested on the stored element, as d has been moved from. The chained bit says that
        // another DSS follows.
        if (!(chain.back().format & 0x40)) return chain;
    }
}

std::optional<std::vector<Dss>> DdmClient::exchange(const Bytes& request, int timeoutMs) {
    if (!send(request)) return std::nullopt;
    return receiveChain(timeoutMs);
}

Bytes excsat(std::uint16_t correlator, const ManagerLevels& levels) {
    Bytes parameters = join({object(cp::kExtnam, ebcdic("QUIL Client")), object(cp::kSrvrlslv, ebcdic("Version 2.00"))});
    if (!levels.empty()) {
        Bytes pairs;
        for (auto [manager, level] : levels) {
            put16(pairs, manager);
            put16(pairs, level);
        }
        parameters = join({parameters, object(cp::kMgrlvlls, pairs)});
    }
    return command(correlator, cp::kExcsat, parameters);
}

// Without a client seed only the mechanism is sent. The seed given here must also go into the
// substitute that secchk carries later.
Bytes accsec(std::uint16_t correlator, std::uint16_t mechanism, const Seed* clientSeed) {
    Bytes parameters = u16Object(cp::kSecmec, mechanism);
    if (clientSeed) {
        Bytes seed = object(cp::kSectkn, Bytes(clientSeed->begin(), clientSeed->end()));
        parameters.insert(parameters.end(), seed.begin(), seed.end());
    }
    return command(correlator, cp::kAccsec, parameters);
}

// User and password are sent as given, so the caller converts them to EBCDIC or computes the
// substitute first.
Bytes secchk(std::uint16_t correlator, std::uint16_t mechanism, const Bytes& user, const Bytes& password) {
    return command(correlator, cp::kSecchk,
                   join({u16Object(cp::kSecmec, mechanism), object(cp::kPassword, password), object(cp::kUsrid, user)}));
}

// A fixed part of 80 bytes, padded with zeros up to each offset, then a list of variable entries
// ended by 0x7FFF. With no access path, commitment or format the block is 90 bytes; each of the
// first two adds 3 and a format adds 16. The names must fill exactly ten bytes, or the markers
// after them move off offsets 10 and 22.
Bytes fileControlBlock(const FileControlBlock& fcb) {
    Bytes b = ebcdic(fcb.file, 10);
    put16(b, 0x0048);
    Bytes library = ebcdic(fcb.library, 10);
    b.insert(b.end(), library.begin(), library.end());
    put16(b, 0x0049);
    Bytes member = ebcdic(fcb.member, 10);
    b.insert(b.end(), member.begin(), member.end());
    b.resize(46, 0);
    put16(b, fcb.options);
    Bytes version = ebcdic("0100");
    b.insert(b.end(), version.begin(), version.end());
    b.resize(56, 0);
    b.push_back(fcb.blocking ? 0x20 : 0x00);
    b.resize(60, 0);
    b.push_back(fcb.nullCapable ? 0x02 : 0x00);
    b.resize(80, 0);
    put16(b, 6);
    b.push_back(0x00);
    if (fcb.accessPath) {
        put16(b, 60);
        b.push_back(*fcb.accessPath);
    }
    if (fcb.commitment) {
        put16(b, 59);
        b.push_back(*fcb.commitment);
    }
    // This entry is present in every block and is five bytes long: blocked(50) gives 003A C0 0032,
    // the default 003A 40 0001.
    put16(b, 58);
    b.push_back(fcb.sequentialOnly ? 0xC0 : 0x40);
    put16(b, fcb.blockingFactor);
    if (!fcb.format.empty()) {
        put16(b, 9);
        put16(b, 1);
        put16(b, 1);
        Bytes format = ebcdic(fcb.format, 10);
        b.insert(b.end(), format.begin(), format.end());
    }
    put16(b, 0x7FFF);
    return b;
}

Bytes openRequest(std::uint16_t correlator, const std::string& declaredName, const FileControlBlock& fcb) {
    return command(correlator, cp::kOpen, join({object(cp::kDclnam, ebcdic(declaredName)), object(cp::kUfcb, fileControlBlock(fcb))}));
}

Bytes closeRequest(std::uint16_t correlator, const std::string& declaredName) {
    return command(correlator, cp::kClose, join({object(cp::kDclnam, ebcdic(declaredName)), u8Object(cp::kCloseOption, 0)}));
}

Bytes readRequest(std::uint16_t correlator, std::uint16_t commandCode, const std::string& declaredName,
                  const Bytes& options, const Bytes& controlList) {
    return command(correlator, commandCode,
                   join({object(cp::kDclnam, ebcdic(declaredName)), object(cp::kOptions, options), object(cp::kData, controlList)}));
}

// The two DSSs go out in one send. The command is chained and flagged same-correlator, and the
// data DSS repeats its correlator and ends the chain.
Bytes withRecords(std::uint16_t correlator, std::uint16_t commandCode, const std::string& declaredName,
                  const Bytes& parameters, const Bytes& records) {
    Bytes request = command(correlator, commandCode, join({object(cp::kDclnam, ebcdic(declaredName)), parameters}), true, true);
    Bytes data = dss(3, correlator, object(cp::kRecordData, records));
    request.insert(request.end(), data.begin(), data.end());
    return request;
}

Bytes fileCommand(std::uint16_t correlator, std::uint16_t commandCode, const std::string& declaredName,
                  const Bytes& parameters) {
    return command(correlator, commandCode, join({object(cp::kDclnam, ebcdic(declaredName)), parameters}));
}

Bytes controlRecordNumber(std::uint32_t rrn) {
    Bytes b = {0x02, 0x00, 0x04};
    put32(b, rrn);
    b.push_back(0xFF);
    return b;
}

// The key's own length follows the field count, so keys of any width fit: the six-byte zoned key
// 42 with one field gives 08 0004 00000001 07 0006 F0F0F0F0F4F2 FF.
Bytes controlKey(const Bytes& key, std::uint32_t fields) {
    Bytes b = {0x08, 0x00, 0x04};
    put32(b, fields);
    b.push_back(0x07);
    put16(b, static_cast<std::uint16_t>(key.size()));
    b.insert(b.end(), key.begin(), key.end());
    b.push_back(0xFF);
    return b;
}

Bytes controlCount(std::uint16_t count) {
    Bytes b = {0x10, 0x00, 0x02};
    put16(b, count);
    b.push_back(0xFF);
    return b;
}

// The checks do not stop the test, so a client comes back even when sign-on failed.
std::unique_ptr<DdmClient> signedOnSession(int port, const std::string& user, const std::string& password) {
    auto client = std::make_unique<DdmClient>(port);
    EXPECT_TRUE(client->connected());
    EXPECT_TRUE(client->exchange(excsat(client->next())).has_value());
    Seed clientSeed = {0, 0, 0, 0, 0x5F, 0x5E, 0x10, 0x00};
    auto access = client->exchange(accsec(client->next(), 6, &clientSeed));
    EXPECT_TRUE(access.has_value());
    if (!access) return client;
    auto rd = find(*access, cp::kAccsecrd);
    auto token = rd ? child(*rd, cp::kSectkn) : std::nullopt;
    EXPECT_TRUE(token && token->value.size() == 8);
    // The size is checked before the copy because the token is written into a seed of fixed size,
    // and the substitute needs both seeds.
    if (!token || token->value.size() != 8) return client;
    Seed serverSeed;
    std::copy(token->value.begin(), token->value.end(), serverSeed.begin());
    Seed sub = substitute(user, password, 1, serverSeed, clientSeed);
    auto check = client->exchange(secchk(client->next(), 6, ebcdic(user, 10), Bytes(sub.begin(), sub.end())));
    EXPECT_TRUE(check.has_value());
    if (check) {
        auto rm = find(*check, cp::kSecchkrm);
        EXPECT_TRUE(rm.has_value());
        if (rm) {
            auto code = child(*rm, cp::kSecchkcd);
            EXPECT_TRUE(code && code->value == Bytes{0x00});
        }
    }
    return client;
}

}  // namespace hlx::test::ddm

namespace hlx::test::ddm {

Bytes commandRequest(std::uint16_t correlator, const std::string& text) {
    return command(correlator, cp::kSubmit, object(cp::kCommandText, ebcdic(text)));
}

WholeFile readWholeFile(DdmClient& client, const std::string& declaredName, const FileControlBlock& fcb) {
    WholeFile whole;
    auto opened = client.exchange(openRequest(client.next(), declaredName, fcb));
    EXPECT_TRUE(opened.has_value());
    if (!opened) return whole;
    auto feedback = find(*opened, cp::kOpenFeedback);
    // A reply without open feedback is a refused open: its message identifiers are kept, and no
    // close is sent.
    if (!feedback) {
        whole.refusal = hostMessageIds(*opened);
        return whole;
    }
    whole.opened = true;
    whole.openFeedback = feedback->value;
    // The record length and the slot increment come from the feedback, not from the caller. With
    // length 101 and increment 110, the third record starts at byte 220 and the last nine bytes of
    // its slot are dropped.
    std::size_t length = get16(feedback->value, 31);
    std::size_t increment = get16(feedback->value, 63);
    const Bytes readFirst = {0x01, 0x00, 0x00, 0x01}, readNext = {0x03, 0x00, 0x00, 0x01};
    // The bound keeps a host that never reports the end from looping forever; normally a reply
    // with count zero or no record data ends the loop.
    for (int reads = 0; reads < 100000; ++reads) {
        auto reply = client.exchange(readRequest(client.next(), cp::kGet, declaredName, reads == 0 ? readFirst : readNext, {}));
        EXPECT_TRUE(reply.has_value());
        if (!reply) break;
        auto io = find(*reply, cp::kIoFeedback);
        auto data = find(*reply, cp::kRecordData);
        std::size_t count = io && io->value.size() >= 16 ? get16(io->value, 14) : 0;
        if (count == 0 || !data) break;
        EXPECT_GE(data->value.size(), count * increment) << "fewer slots than the I/O feedback counts";
        // The size test keeps the copy inside the data when the count promises more slots than
        // arrived, a case already reported by the check above.
        for (std::size_t i = 0; i < count && (i + 1) * increment <= data->value.size(); ++i) {
            auto slot = data->value.begin() + static_cast<std::ptrdiff_t>(i * increment);
            whole.records.emplace_back(slot, slot + static_cast<std::ptrdiff_t>(length));
        }
    }
    EXPECT_TRUE(client.exchange(closeRequest(client.next(), declaredName)).has_value());
    return whole;
}

}  // namespace hlx::test::ddm
