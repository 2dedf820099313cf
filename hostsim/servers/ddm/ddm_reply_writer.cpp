#include "ddm_reply_writer.h"

#include <algorithm>

#include "ddm_code_points.h"
#include "host_text.h"

namespace halixsim::ddm {

namespace {

// The top bit of a 2-byte length is a flag, so 0x7FFF is the largest plain length. Each limit
// subtracts the header that the length includes: 4 bytes for an object, 6 for a DSS, 2 for a
// continuation segment.
constexpr std::size_t kMaxPlainValue = 0x7FFF - 4;
constexpr std::size_t kMaxDssContent = 0x7FFF - 6;
constexpr std::size_t kMaxSegmentData = 0x7FFF - 2;

}  // namespace

void finishObject(Bytes& out, std::size_t headerAt, std::uint16_t codePoint) {
    const std::size_t size = out.size() - headerAt - kObjectHeaderRoom;
    if (size <= kMaxPlainValue) {
        storeU16(out, headerAt, static_cast<std::uint16_t>(size + 4));
    } else {
        out.insert(out.begin() + static_cast<std::ptrdiff_t>(headerAt + kObjectHeaderRoom), 4, 0);
        storeU16(out, headerAt, 0x8008);
        storeU32(out, headerAt + 4, static_cast<std::uint32_t>(size));
    }
    storeU16(out, headerAt + 2, codePoint);
}

Bytes ddmObject(std::uint16_t codePoint, const Bytes& value) {
    Bytes out;
    out.reserve(kObjectHeaderRoom + value.size());
    out.resize(kObjectHeaderRoom);
    out.insert(out.end(), value.begin(), value.end());
    finishObject(out, 0, codePoint);
    return out;
}

Bytes ddmU8(std::uint16_t codePoint, std::uint8_t value) { return ddmObject(codePoint, Bytes{value}); }

Bytes ddmU16(std::uint16_t codePoint, std::uint16_t value) {
    return ddmObject(codePoint, Bytes{static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)});
}

Bytes replyMessage(std::uint16_t codePoint, std::uint16_t svrcod, const Bytes& more) {
    Bytes children = ddmU16(cp::kSvrcod, svrcod);
    children.insert(children.end(), more.begin(), more.end());
    return ddmObject(codePoint, children);
}

Bytes faultReply(const DdmFault& fault, std::uint16_t command) {
    Bytes more;
    auto append = [&more](const Bytes& b) { more.insert(more.end(), b.begin(), b.end()); };
    if (fault.reply == cp::kSyntaxError) append(ddmU8(cp::kSynerrcd, fault.code));
    if (fault.reply == cp::kConversationalProtocolError) append(ddmU8(cp::kPrccnvcd, fault.code));
    // The object named by the fault goes before the command. If both are zero, no code point is
    // sent.
    std::uint16_t named = fault.codePoint ? fault.codePoint : command;
    if (named) append(ddmU16(cp::kCodpnt, named));
    std::uint16_t svrcod = fault.reply == cp::kPermanentAgentError ? severity::kSevere : severity::kError;
    return replyMessage(fault.reply, svrcod, more);
}

Bytes hostMessage(const HostMessage& message, std::uint16_t svrcod, const std::string& type) {
    Bytes more;
    auto append = [&more](const Bytes& b) { more.insert(more.end(), b.begin(), b.end()); };
    append(ddmObject(cp::kMessageId, toHostField(message.id, 7, kDatastreamCcsid)));
    Bytes text = toHost(message.text, kDatastreamCcsid);
    // Cut to 32761 bytes, so that with its 2-byte length the value is 32763, the most that the
    // plain object form holds.
    if (text.size() > 0x7FFF - 6) text.resize(0x7FFF - 6);
    ByteWriter varying;
    varying.u16(static_cast<std::uint16_t>(text.size())).bytes(text);
    append(ddmObject(cp::kMessageText, varying.data()));
    append(ddmObject(cp::kMessageType, toHostField(type, 2, kDatastreamCcsid)));
    append(ddmObject(cp::kReplacementData, toHost(replacementData(message.replacements), kDatastreamCcsid)));
    Bytes file = toHostField(message.file, 10, kDatastreamCcsid);
    Bytes library = toHostField(message.library, 10, kDatastreamCcsid);
    file.insert(file.end(), library.begin(), library.end());
    append(ddmObject(cp::kMessageFile, file));
    return replyMessage(cp::kHostMessage, svrcod, more);
}

void ReplyChain::add(std::uint8_t type, std::uint16_t correlator, Bytes content) {
    dss_.push_back({type, correlator, std::move(content)});
}

void ReplyChain::finish(Bytes& out) const {
    std::size_t total = 0;
    for (const Dss& dss : dss_) total += 6 + dss.content.size() + 2 * (dss.content.size() / kMaxSegmentData + 1);
    out.clear();
    out.reserve(total);
    auto u16 = [&out](std::size_t value) {
        out.push_back(static_cast<std::uint8_t>(value >> 8));
        out.push_back(static_cast<std::uint8_t>(value));
    };
    for (std::size_t i = 0; i < dss_.size(); ++i) {
        const Dss& dss = dss_[i];
        std::uint8_t format = dss.type;
        if (i + 1 < dss_.size()) {
            format |= 0x40;
            if (dss_[i + 1].correlator == dss.correlator) format |= 0x10;
        }
        std::size_t first = std::min(dss.content.size(), kMaxDssContent);
        bool continued = first < dss.content.size();
        u16((first + 6) | (continued ? 0x8000 : 0));
        out.push_back(0xD0);
        out.push_back(format);
        u16(dss.correlator);
        out.insert(out.end(), dss.content.begin(), dss.content.begin() + static_cast<std::ptrdiff_t>(first));
        std::size_t at = first;
        while (at < dss.content.size()) {
            std::size_t piece = std::min(dss.content.size() - at, kMaxSegmentData);
            bool more = at + piece < dss.content.size();
            u16((piece + 2) | (more ? 0x8000 : 0));
            out.insert(out.end(), dss.content.begin() + static_cast<std::ptrdiff_t>(at),
                       dss.content.begin() + static_cast<std::ptrdiff_t>(at + piece));
            at += piece;
        }
    }
}

Bytes ReplyChain::largestContent() {
    Bytes* largest = nullptr;
    for (Dss& dss : dss_)
        if (!largest || dss.content.capacity() > largest->capacity()) largest = &dss.content;
    return largest ? std::move(*largest) : Bytes();
}

}  // namespace halixsim::ddm
