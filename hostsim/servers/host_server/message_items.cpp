/*
 * Turns host messages into the bytes of a reply, in one of three item layouts. An option byte maps
 * to a selection, the selection picks messages from a list, and the list writer emits a count and
 * then one item per message. The two layouts made of (length, value) pairs build their body first,
 * because the length that leads the item has to count it; the fixed layout adds up its length
 * instead. Replacement data and text go through the same two helpers in each layout, so their
 * 65535-byte cap applies throughout. Nothing is kept between calls.
 */
#include "message_items.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "host_text.h"

namespace halixsim {

namespace {

constexpr std::size_t kUpToTen = 10;
constexpr std::uint16_t kMaxField = 0xFFFF;

// Raw substitution data wins and is taken byte for byte, without conversion to ccsid; only when it
// is empty is the data built from the replacements and converted. The result is cut at 65535 bytes
// because the fixed layout stores its length in 2 bytes.
Bytes substitutionData(const HostMessage& message, std::uint16_t ccsid) {
    Bytes data = message.substitutionData.empty() ? toHost(replacementData(message.replacements), ccsid)
                                                  : Bytes(message.substitutionData);
    if (data.size() > kMaxField) data.resize(kMaxField);
    return data;
}

Bytes messageText(const HostMessage& message, std::uint16_t ccsid) {
    Bytes text = toHost(message.text, ccsid);
    if (text.size() > kMaxField) text.resize(kMaxField);
    return text;
}

// A (4-byte length, value) pair of the CCSID and extended forms.
void pair(ByteWriter& writer, const Bytes& value) {
    writer.u32(static_cast<std::uint32_t>(value.size())).bytes(value);
}

void pairU32(ByteWriter& writer, std::uint32_t value) { writer.u32(4).u32(value); }

// "CYYMMDD" and "HHMMSS" of now, the century digit 1 for the years from 2000.
std::pair<std::string, std::string> dateAndTimeSent() {
    // One clock reading feeds both strings, so date and time cannot fall on different sides of
    // midnight. Both are in UTC.
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    gmtime_r(&now, &parts);
    char date[40];
    char time[40];
    // tm_year counts from 1900, so its three digits already are the century digit and the year: 4
    // July 2025 has tm_year 125 and gives "1250704". tm_mon counts from 0, hence the + 1.
    std::snprintf(date, sizeof date, "%03d%02d%02d", parts.tm_year % 1000, parts.tm_mon + 1, parts.tm_mday);
    std::snprintf(time, sizeof time, "%02d%02d%02d", parts.tm_hour, parts.tm_min, parts.tm_sec);
    return {date, time};
}

void writeFixed(ByteWriter& writer, const HostMessage& message, std::uint16_t ccsid) {
    Bytes data = substitutionData(message, ccsid);
    Bytes text = messageText(message, ccsid);
    // 41 is everything but the two variable values: 4 length, 2 code point, 7 id, 2 type, 2
    // severity, 10 file, 10 library and two 2-byte lengths. With 5 bytes of data and 20 of text
    // the item length is 66. Both lengths are written before both values.
    writer.u32(static_cast<std::uint32_t>(41 + data.size() + text.size()))
        .u16(0x1102)
        .bytes(toHostField(message.id, 7, ccsid))
        .bytes(toHostField(message.type, 2, ccsid))
        .u16(message.severity)
        .bytes(toHostField(message.file, 10, ccsid))
        .bytes(toHostField(message.library, 10, ccsid))
        .u16(static_cast<std::uint16_t>(data.size()))
        .u16(static_cast<std::uint16_t>(text.size()))
        .bytes(data)
        .bytes(text);
}

// The pairs carry no tag, so position alone tells them apart. A value this host does not keep must
// still be written, and the order must not change.
void writeExtended(ByteWriter& body, const HostMessage& message, std::uint16_t ccsid, std::uint32_t key) {
    auto field = [ccsid](const std::string& text, std::size_t width) { return toHostField(text, width, ccsid); };
    auto [date, time] = dateAndTimeSent();
    pairU32(body, message.severity);
    pair(body, field(message.id, 7));
    pair(body, field(message.type, 2));
    pairU32(body, key);
    pair(body, field(message.file, 10));
    pair(body, field(message.library, 10));      // as specified
    pair(body, field(message.library, 10));      // as used
    pair(body, field("", 10));                   // sending job name, user and number: not kept
    pair(body, field("", 10));
    pair(body, field("", 6));
    pair(body, field("QZRCSRVS", 12));           // sending program: the server job's program
    pair(body, field("0000", 4));
    pair(body, field(date, 7));
    pair(body, field(time, 6));
    pair(body, field("QZRCSRVS", 10));           // receiving program
    pair(body, field("0000", 4));
    pair(body, field("1", 1));                   // sending type: a program
    pair(body, field("1", 1));                   // receiving type: a program
    pairU32(body, 0);                            // text CCSID conversion status: no conversion needed
    pairU32(body, 0);                            // data CCSID conversion status
    pair(body, field("*NO", 9));                 // alert option
    pairU32(body, ccsid);                        // CCSID of text and help
    pairU32(body, ccsid);                        // CCSID of the replacement data
    pair(body, substitutionData(message, ccsid));
    pair(body, messageText(message, ccsid));
    pair(body, Bytes());                         // help: this host has no second-level texts
}

}  // namespace

// The braces give none, all and layout in that order. Option 4, for example, selects all messages
// in the CCSID layout.
std::optional<MessageSelection> messageSelection(std::uint8_t option) {
    switch (option) {
        case 0: return MessageSelection{false, false, MessageLayout::kFixed};
        case 1: return MessageSelection{true, false, MessageLayout::kFixed};
        case 2: return MessageSelection{false, true, MessageLayout::kFixed};
        case 3: return MessageSelection{false, false, MessageLayout::kCcsid};
        case 4: return MessageSelection{false, true, MessageLayout::kCcsid};
        case 5: return MessageSelection{false, false, MessageLayout::kExtended};
        case 6: return MessageSelection{false, true, MessageLayout::kExtended};
        default: return std::nullopt;
    }
}

std::vector<HostMessage> selectMessages(const std::vector<HostMessage>& messages, MessageSelection selection) {
    if (selection.none) return {};
    if (selection.all || messages.size() <= kUpToTen) return messages;
    // Reached only with more than ten messages, so stepping back ten from the end stays inside the
    // list: of 13 messages, indexes 3 to 12 are returned, in unchanged order.
    return std::vector<HostMessage>(messages.end() - kUpToTen, messages.end());
}

Bytes ccsidMessageBody(const HostMessage& message, std::uint16_t ccsid) {
    ByteWriter body;
    // Severity is a bare 2-byte number here, with no length before it, and type precedes id, the
    // reverse of the other two layouts.
    body.u32(ccsid).u32(ccsid).u16(message.severity);
    pair(body, toHostField(message.type, 2, ccsid));
    pair(body, toHostField(message.id, 7, ccsid));
    pair(body, toHostField(message.file, 10, ccsid));
    pair(body, toHostField(message.library, 10, ccsid));
    pair(body, messageText(message, ccsid));
    pair(body, substitutionData(message, ccsid));
    pair(body, Bytes());  // help: this host has no second-level texts
    return body.take();
}

void writeMessageItem(ByteWriter& writer, const HostMessage& message, MessageLayout layout, std::uint16_t ccsid,
                      std::uint32_t key) {
    if (layout == MessageLayout::kFixed) {
        writeFixed(writer, message, ccsid);
        return;
    }
    Bytes body;
    if (layout == MessageLayout::kCcsid) {
        body = ccsidMessageBody(message, ccsid);
    } else {
        ByteWriter extended;
        writeExtended(extended, message, ccsid, key);
        body = extended.take();
    }
    // The item length counts itself and the code point, 4 + 2 bytes: a body of 100 bytes gives
    // 106.
    writer.u32(static_cast<std::uint32_t>(6 + body.size()))
        .u16(layout == MessageLayout::kCcsid ? 0x1106 : 0x1107)
        .bytes(body);
}

void writeMessageList(ByteWriter& writer, const std::vector<HostMessage>& messages, MessageLayout layout,
                      std::uint16_t ccsid, std::uint32_t firstKey) {
    // The count field holds 2 bytes, so it is capped at 65535 and the loop stops at the same
    // limit; with different limits the count would not match the items that follow. An empty list
    // writes a zero count and nothing else.
    writer.u16(static_cast<std::uint16_t>(std::min<std::size_t>(messages.size(), 0xFFFF)));
    // Keys number the messages of the list as passed in: firstKey 5 with three messages gives 5, 6
    // and 7. Only the extended layout writes them.
    std::uint32_t key = firstKey;
    for (std::size_t i = 0; i < messages.size() && i < 0xFFFF; ++i)
        writeMessageItem(writer, messages[i], layout, ccsid, key++);
}

}  // namespace halixsim
