/*
 * Turns a client's byte stream into a RequestChain. readRequestChain calls readDss until a DSS
 * comes without the chained bit; readDss strips the DSS header, joins continuation segments and
 * charges the content to a byte budget shared by the whole chain. A request DSS then goes through
 * commandOf, while an object DSS adds its objects to the request before it; both rely on
 * splitObjects. Framing trouble is written to the chain's status and stops the reading, whereas
 * trouble inside a DSS becomes the fault of that one request.
 */
#include "ddm_request_reader.h"

#include <cstring>

#include "ddm_code_points.h"

namespace halixsim::ddm {

namespace {

constexpr std::uint8_t kDssMarker = 0xD0;
// The top bit has two meanings: on a DSS or segment length it announces another segment, on an
// object length it announces the extended form.
constexpr std::uint16_t kContinued = 0x8000;
// The format byte packs flags and type: 0x61 is a request DSS (1) with the chained bit (0x40) and
// the continue-on-error bit (0x20).
constexpr std::uint8_t kChained = 0x40;
constexpr std::uint8_t kContinueOnError = 0x20;
constexpr std::uint8_t kTypeMask = 0x0F;
constexpr std::uint8_t kRequestDss = 1;
constexpr std::uint8_t kReplyDss = 2;
constexpr std::uint8_t kObjectDss = 3;

DdmFault syntaxFault(std::uint8_t code, std::string why, std::uint16_t codePoint = 0) {
    return {cp::kSyntaxError, code, codePoint, std::move(why)};
}

std::string endedWhy(ReadStatus status) {
    switch (status) {
        case ReadStatus::kTimedOut: return "idle timeout";
        case ReadStatus::kStopping: return "stopping";
        default: return "closed by the client";
    }
}

// A DSS with its framing removed: content holds neither the six header bytes nor the length bytes
// of the segments.
struct RawDss {
    std::uint8_t format = 0;
    std::uint16_t correlator = 0;
    Bytes content;
};

// Reads one DSS with its continuation segments; a framing fault or the end
// of the source stops it.
std::optional<RawDss> readDss(ByteSource& source, bool first, std::size_t budget, RequestChain& chain) {
    std::uint8_t header[6];
    // Just the first two bytes of a chain may be marked as the start of a message; the other four
    // header bytes already belong to a message under way, so they are read with false.
    ReadStatus status = source.read(header, 2, first);
    if (status == ReadStatus::kOk) status = source.read(header + 2, 4, false);
    if (status != ReadStatus::kOk) {
        chain.status = RequestChain::Status::kEnded;
        chain.ended = endedWhy(status);
        return std::nullopt;
    }
    // Reads the correlator from the raw header, so it may be called only once all six header bytes
    // have arrived.
    auto fail = [&](DdmFault fault) -> std::optional<RawDss> {
        chain.status = RequestChain::Status::kBroken;
        chain.broken = std::move(fault);
        chain.brokenCorrelator = static_cast<std::uint16_t>((header[4] << 8) | header[5]);
        return std::nullopt;
    };
    std::uint16_t length = static_cast<std::uint16_t>((header[0] << 8) | header[1]);
    bool continued = (length & kContinued) != 0;
    length &= static_cast<std::uint16_t>(~kContinued);
    // The length counts the header itself, so this test must come before length - 6 is formed: a
    // length of 5 would wrap to a huge content size.
    if (length < 6) return fail(syntaxFault(syntax::kDssTooShort, "DSS length " + std::to_string(length)));
    if (header[2] != kDssMarker) return fail(syntaxFault(syntax::kNoDssMarker, "no 0xD0 in the DSS header"));
    // Checked before the resize, so that a length the client sends cannot claim memory beyond the
    // budget.
    if (length - 6u > budget) return fail({cp::kResourceLimits, 0, 0, "request chain too long"});
    RawDss dss;
    dss.format = header[3];
    dss.correlator = static_cast<std::uint16_t>((header[4] << 8) | header[5]);
    dss.content.resize(length - 6u);
    // Cannot wrap, since the content was just found to fit the budget.
    std::size_t left = budget - dss.content.size();
    if (!dss.content.empty() && (status = source.read(dss.content.data(), dss.content.size(), false)) != ReadStatus::kOk) {
        chain.status = RequestChain::Status::kEnded;
        chain.ended = endedWhy(status) + " within a DSS";
        return std::nullopt;
    }
    // A segment starts with its own two-byte length, which counts those two bytes and carries the
    // continued bit for the next one. 0x8064 means 98 more bytes and a further segment after them.
    while (continued) {
        std::uint8_t segment[2];
        if ((status = source.read(segment, 2, false)) != ReadStatus::kOk) {
            chain.status = RequestChain::Status::kEnded;
            chain.ended = endedWhy(status) + " within a DSS";
            return std::nullopt;
        }
        std::uint16_t segmentLength = static_cast<std::uint16_t>((segment[0] << 8) | segment[1]);
        continued = (segmentLength & kContinued) != 0;
        segmentLength &= static_cast<std::uint16_t>(~kContinued);
        // A length of 2 is refused too: a segment without bytes would use no budget, and a run of
        // them could keep the loop going without end.
        if (segmentLength <= 2)
            return fail(syntaxFault(syntax::kContinuationTooShort, "continuation length " + std::to_string(segmentLength)));
        std::size_t more = segmentLength - 2u;
        if (more > left) return fail({cp::kResourceLimits, 0, 0, "request chain too long"});
        left -= more;
        std::size_t at = dss.content.size();
        dss.content.resize(at + more);
        if ((status = source.read(dss.content.data() + at, more, false)) != ReadStatus::kOk) {
            chain.status = RequestChain::Status::kEnded;
            chain.ended = endedWhy(status) + " within a DSS";
            return std::nullopt;
        }
    }
    return dss;
}

// The one command object of a request DSS.
std::optional<DdmFault> commandOf(const Bytes& content, DdmObject& command) {
    // On a fault the command keeps its default code point 0, and the request is still answered
    // through its fault.
    std::vector<DdmObject> objects;
    if (auto fault = splitObjects(content, objects)) return fault;
    if (objects.empty()) return syntaxFault(syntax::kRequiredObjectMissing, "request DSS without a command");
    if (objects.size() > 1) return syntaxFault(syntax::kDssLengthMismatch, "bytes after the command object");
    command = std::move(objects[0]);
    return std::nullopt;
}

}  // namespace

// Works on one level; a value that itself holds objects needs another call. An empty value gives
// no objects and no fault, and on a fault the objects split before it stay in the vector.
std::optional<DdmFault> splitObjects(const Bytes& value, std::vector<DdmObject>& objects) {
    std::size_t at = 0;
    while (at < value.size()) {
        if (value.size() - at < 4) return syntaxFault(syntax::kObjectTooShort, "object shorter than its header");
        std::uint16_t length = static_cast<std::uint16_t>((value[at] << 8) | value[at + 1]);
        std::uint16_t codePoint = static_cast<std::uint16_t>((value[at + 2] << 8) | value[at + 3]);
        std::size_t header = 4;
        std::size_t valueLength = 0;
        if (length & kContinued) {
            // Extended length: the low bits say how many length bytes follow the code point.
            std::size_t lengthBytes = (length & 0x7FFFu);
            // The low bits also count the four bytes of length and code point: 0x8008 means 4
            // length bytes, 0x800C means 8. The test for less than 4 comes first because the
            // subtraction is unsigned.
            if (lengthBytes < 4 || (lengthBytes - 4 != 4 && lengthBytes - 4 != 8))
                return syntaxFault(syntax::kBadExtendedLength, "bad extended length", codePoint);
            lengthBytes -= 4;
            if (value.size() - at - 4 < lengthBytes)
                return syntaxFault(syntax::kObjectLengthMismatch, "truncated extended length", codePoint);
            std::uint64_t extended = 0;
            for (std::size_t i = 0; i < lengthBytes; ++i) extended = (extended << 8) | value[at + 4 + i];
            header += lengthBytes;
            // Compared with the bytes that remain instead of added to the position, so a 64-bit
            // length near the maximum cannot overflow. The check above guarantees that the right
            // side does not wrap.
            if (extended > value.size() - at - header)
                return syntaxFault(syntax::kObjectLengthMismatch, "extended length past the DSS", codePoint);
            valueLength = static_cast<std::size_t>(extended);
        } else {
            if (length < 4) return syntaxFault(syntax::kObjectTooShort, "object length " + std::to_string(length), codePoint);
            if (length > value.size() - at)
                return syntaxFault(syntax::kObjectLengthMismatch, "object length past the DSS", codePoint);
            valueLength = length - 4u;
        }
        DdmObject object;
        object.codePoint = codePoint;
        object.value.assign(value.begin() + static_cast<std::ptrdiff_t>(at + header),
                            value.begin() + static_cast<std::ptrdiff_t>(at + header + valueLength));
        objects.push_back(std::move(object));
        // Moves on by at least the four header bytes, so the loop ends even when the objects have
        // empty values.
        at += header + valueLength;
    }
    return std::nullopt;
}

// Requests read before the chain ended or broke stay in the result, so the caller has to look at
// the status as well as at the list.
RequestChain readRequestChain(ByteSource& source, const ReaderLimits& limits) {
    RequestChain chain;
    std::size_t budget = limits.maxChainBytes;
    bool first = true;
    bool more = true;
    while (more) {
        if (chain.requests.size() >= limits.maxDssPerChain) {
            chain.status = RequestChain::Status::kBroken;
            chain.broken = {cp::kResourceLimits, 0, 0, "too many DSSs in one chain"};
            return chain;
        }
        auto dss = readDss(source, first, budget, chain);
        if (!dss) return chain;
        budget -= dss->content.size();
        first = false;
        more = (dss->format & kChained) != 0;
        std::uint8_t type = dss->format & kTypeMask;
        // An object DSS belongs to the latest request, and only under the same correlator.
        if (type == kObjectDss && !chain.requests.empty() && chain.requests.back().correlator == dss->correlator) {
            DdmRequest& owner = chain.requests.back();
            // The first fault is kept. Later object DSSs of a faulty request are still consumed
            // here, so they do not turn into requests with a second fault.
            if (!owner.fault) {
                if (auto fault = splitObjects(dss->content, owner.data)) owner.fault = fault;
            }
            continue;
        }
        DdmRequest request;
        request.correlator = dss->correlator;
        request.continueOnError = (dss->format & kContinueOnError) != 0;
        if (type == kRequestDss) {
            if (auto fault = commandOf(dss->content, request.command)) request.fault = fault;
        } else if (type == kObjectDss) {
            // An object DSS without an owner becomes a request of its own with command code point
            // 0, so that the client gets an answer under that correlator.
            request.fault = DdmFault{cp::kConversationalProtocolError,
                                     chain.requests.empty() ? protocol::kObjectDssNotAllowed : protocol::kObjectCorrelatorMismatch,
                                     0, "object DSS without its request"};
        } else if (type == kReplyDss) {
            request.fault = DdmFault{cp::kConversationalProtocolError, protocol::kReplyDssReceived, 0, "reply DSS from the client"};
        } else {
            request.fault = syntaxFault(syntax::kDssFormatNotSupported, "DSS type " + std::to_string(type));
        }
        chain.requests.push_back(std::move(request));
    }
    return chain;
}

ReadStatus BufferSource::read(std::uint8_t* into, std::size_t count, bool) {
    // A read that cannot be filled uses up the rest, so a later read does not resume in the middle
    // of a message. at_ never passes the size, which keeps the subtraction from wrapping.
    if (bytes_.size() - at_ < count) {
        at_ = bytes_.size();
        return ReadStatus::kClosed;
    }
    if (count) std::memcpy(into, bytes_.data() + at_, count);
    at_ += count;
    return ReadStatus::kOk;
}

}  // namespace halixsim::ddm
