/*
 * Builds parameter data for host program calls, sends the calls over one of two transports and
 * turns either reply into the same ApiReply, so a test can judge the result without knowing the
 * wire format. Over the remote-command server each returned parameter has its own header; over
 * APPC they lie in one block and are found by the offsets noted while it was built. Results keep
 * the index of the parameter sent, and input-only ones stay empty. Returned parameter data is cut
 * out with slice, which records a test failure instead of reading out of bounds.
 */
#include "api_calls.h"

#include <gtest/gtest.h>

namespace hlx::test {

Bytes bin4(std::int32_t value) {
    Bytes b;
    put32(b, static_cast<std::uint32_t>(value));
    return b;
}

Bytes bin4s(std::initializer_list<std::int32_t> values) {
    Bytes b;
    for (std::int32_t value : values) put32(b, static_cast<std::uint32_t>(value));
    return b;
}

Bytes errorCode(std::int32_t provided, std::size_t size) {
    Bytes b = bin4(provided);
    // The size has to be at least 4, or the resize would cut into the count. For 16 provided and
    // size 16 the result is 00 00 00 10 and twelve zeros.
    b.resize(size, 0x00);
    return b;
}

Bytes toolRequestBlock(std::uint16_t type, std::uint32_t dataLength,
                       const std::vector<std::pair<std::size_t, Bytes>>& fields) {
    Bytes b(356, 0x40);
    Bytes head;
    put16(head, type);
    put16(head, 0);
    put32(head, dataLength);
    put32(head, 0);
    std::vector<std::pair<std::size_t, Bytes>> all = {{0, head}, {16, cp37("V3R6")}, {50, cp37("*LCL", 10)},
                                                      {90, cp37("0")}, {96, Bytes(12, 0x00)}};
    // The caller's fields come after the defaults and are copied in that order, so a field at
    // offset 50 replaces "*LCL".
    all.insert(all.end(), fields.begin(), fields.end());
    for (const auto& [at, field] : all) {
        // A field may end exactly at 356: ten bytes fit at 346 and throw at 347.
        if (at + field.size() > b.size()) throw std::out_of_range("request block field past 356");
        std::copy(field.begin(), field.end(), b.begin() + static_cast<std::ptrdiff_t>(at));
    }
    return b;
}

CallParameter input(const Bytes& data) { return {1, static_cast<std::uint32_t>(data.size()), data}; }
CallParameter inout(const Bytes& data) { return {3, static_cast<std::uint32_t>(data.size()), data}; }
CallParameter output(std::uint32_t length) { return {2, length, {}}; }

ApiReply callApi(WireClient& client, const std::string& program, const std::string& library,
                 const std::vector<CallParameter>& parameters) {
    Bytes reply = roundTrip(client, programCallRequest(program, library, parameters));
    ApiReply result;
    // The code is left at 0xFFFF on this path, so ran() is false even though no host code was
    // received.
    if (reply.size() < 24 || get16(reply, 18) != 0x8003) {
        ADD_FAILURE() << "no 0x8003 reply";
        return result;
    }
    result.code = get16(reply, 20);
    result.parameters.resize(parameters.size());
    if (result.code != 0) {
        result.messages = replyMessages(reply);
        return result;
    }
    std::size_t at = 24;
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        // Input-only parameters have no entry in the reply, so the position must not move for
        // them.
        if (parameters[i].usage == 1) continue;
        // The length counts the 12-byte header of length, code point, maximum length and usage. An
        // entry of length 20 holds 8 data bytes, which are then filled up with zeros to the
        // maximum.
        std::uint32_t length = get32(reply, at);
        EXPECT_EQ(get16(reply, at + 4), 0x1103);
        EXPECT_EQ(get32(reply, at + 6), parameters[i].maxLength);
        EXPECT_EQ(get16(reply, at + 10), parameters[i].usage) << "raw data for a usage that may not be compressed";
        Bytes data = slice(reply, at + 12, length - 12);
        data.resize(parameters[i].maxLength, 0x00);  // trailing zeros may be left out
        result.parameters[i] = std::move(data);
        at += length;
    }
    EXPECT_EQ(at, reply.size());
    return result;
}

ApiReply callApiOverAppc(AppcClient& client, std::uint16_t correlation, const std::string& qualifiedProgram,
                         const std::vector<CallParameter>& parameters) {
    Bytes block, descriptors;
    std::vector<std::size_t> offsets;
    for (const auto& p : parameters) {
        // Each descriptor is offset, length and usage in 2 bytes each, so the block has to stay
        // below 64 KB. Parameters of 4 and 8 bytes get offsets 0 and 4. Output parameters take up
        // zeroed space too, because the reply uses the same offsets.
        offsets.push_back(block.size());
        put16(descriptors, static_cast<std::uint16_t>(block.size()));
        put16(descriptors, static_cast<std::uint16_t>(p.maxLength));
        put16(descriptors, p.usage);
        Bytes data = p.usage == 2 ? Bytes() : p.data;
        data.resize(p.maxLength, 0x00);
        block.insert(block.end(), data.begin(), data.end());
    }
    Bytes item = rocReplyItem(client.call(rocEnvelope(correlation, 0x1403,
                                                      {rocItem(0x4002, ebcdic(qualifiedProgram)), rocItem(0x4008, block),
                                                       rocItem(0x4009, descriptors)})),
                              correlation);
    ApiReply result;
    if (item.size() < 4) {
        ADD_FAILURE() << "no reply item";
        return result;
    }
    result.parameters.resize(parameters.size());
    if (get16(item, 0) == 0x4008) {
        result.code = 0;
        EXPECT_EQ(get16(item, 2), block.size());
        for (std::size_t i = 0; i < parameters.size(); ++i)
            if (parameters[i].usage != 1) result.parameters[i] = slice(item, 4 + offsets[i], parameters[i].maxLength);
        return result;
    }
    EXPECT_EQ(get16(item, 0), 0x4001);
    result.code = static_cast<std::uint16_t>(get32(item, 2));
    std::size_t at = 8;
    for (std::uint16_t i = 0, count = get16(item, 6); i < count; ++i) {
        EXPECT_EQ(get16(item, at), 0x400A);
        // The entry's own length gives the next position, so fields that aren't read here can't
        // upset the walk.
        std::size_t end = at + 4 + get16(item, at + 2);
        ReplyMessage m;
        m.id = fromEbcdic(item, at + 4, 7);
        m.type = fromEbcdic(item, at + 11, 2);
        m.severity = get16(item, at + 13);
        // The text follows the replacement data and moves with its length. With 10 bytes of data,
        // the text length is at 47 and the text at 49.
        std::uint16_t replacement = get16(item, at + 35);
        m.substitution = slice(item, at + 37, replacement);
        m.text = fromEbcdic(item, at + 39 + replacement, get16(item, at + 37 + replacement));
        result.messages.push_back(m);
        at = end;
    }
    return result;
}

Bytes slice(const Bytes& bytes, std::size_t at, std::size_t length) {
    // The position is tested first so that the subtraction can't wrap, and subtracting avoids an
    // overflow that at + length could have.
    if (at > bytes.size() || length > bytes.size() - at) {
        ADD_FAILURE() << "bytes " << at << "+" << length << " past the end (" << bytes.size() << ")";
        // Filler of the full length lets fixed-offset reads by the caller continue; int32At then
        // gives -1.
        return Bytes(length, 0xFF);
    }
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(at + length));
}

std::int32_t int32At(const Bytes& bytes, std::size_t at) { return static_cast<std::int32_t>(get32(slice(bytes, at, 4), 0)); }

}  // namespace hlx::test
