/*
 * Decodes one FVDCROCW request envelope, carries it out and encodes the answer. The request is
 * first unpacked into a correlation, a request code and a flat list of items. The code then
 * selects a CCSID query, a command or a program call, the latter two run through the program
 * registry in the context of the job. A branch that answers writes a single item, which is wrapped
 * in the two reply objects under the correlation of the request. Broken layouts leave as
 * MalformedRequest, while a failed command or program is a normal reply with its messages.
 */
#include "roc_server.h"

#include <algorithm>

#include "host_programs.h"
#include "host_text.h"
#include "sim_log.h"

namespace halixsim {

namespace {

constexpr std::uint16_t kMarker = 0x0001;
// The envelope length is a 2-byte field that counts itself, so 65535 bytes is the most one reply
// can take.
constexpr std::size_t kMaxEnvelope = 0xFFFF;

// Items keep their order of arrival and a code point may occur more than once, so they are a list
// and not a map; item() does the lookup.
struct RocRequest {
    std::uint16_t correlation = 0;
    std::uint32_t code = 0;
    std::vector<std::pair<std::uint16_t, Bytes>> items;
};

// Reads a length-prefixed object (length, code point, correlation) and
// returns a reader over its children.
ByteReader openObject(ByteReader& reader, std::uint16_t expectedCodePoint, std::uint16_t& correlation) {
    std::uint16_t length = reader.u16();
    std::uint16_t codePoint = reader.u16();
    if (codePoint != expectedCodePoint) throw MalformedRequest("unexpected object code point " + std::to_string(codePoint));
    // The length counts the 6 header bytes, so a smaller value would wrap the unsigned subtraction
    // below into a huge size. Exactly 6 is an object without children.
    if (length < 6) throw MalformedRequest("object length below 6");
    correlation = reader.u16();
    return reader.sub(length - 6u);
}

// Walks down from the envelope through 0x0002 to 0x0004 and reads the items from the innermost
// reader. Bytes after the counted items are not looked at.
RocRequest parseRequest(const Bytes& envelope) {
    ByteReader reader(envelope);
    std::uint16_t length = reader.u16();
    // The length includes its own two bytes: a record of 40 bytes has to begin with 0x0028.
    if (length != envelope.size()) throw MalformedRequest("envelope length does not match the record");
    if (reader.u16() != kMarker) throw MalformedRequest("envelope marker is not 0x0001");
    RocRequest request;
    ByteReader outer = openObject(reader, 0x0002, request.correlation);
    // Read only to get past it; replies carry the correlation of the outer object.
    std::uint16_t innerCorrelation = 0;
    ByteReader inner = openObject(outer, 0x0004, innerCorrelation);
    inner.u16();  // the leading value (13)
    if (inner.u16() != 0x4002) throw MalformedRequest("request without its 0x4002 item");
    // The item's stated length is skipped, whatever it is, and the item is not added to the list,
    // so item() cannot find it later.
    inner.skip(inner.u16());
    request.code = inner.u32();
    std::uint16_t count = inner.u16();
    for (std::uint16_t i = 0; i < count; ++i) {
        std::uint16_t codePoint = inner.u16();
        std::uint16_t dataLength = inner.u16();
        request.items.emplace_back(codePoint, inner.bytes(dataLength));
    }
    return request;
}

// Finds the nth item (from 0) with a code point. The count drops only on a match, because && stops
// before it otherwise: with nth 1 the first match lowers it to 0 and the second is returned. The
// pointer refers into the request and is valid as long as that is.
const Bytes* item(const RocRequest& request, std::uint16_t codePoint, std::size_t nth = 0) {
    for (const auto& [cp, data] : request.items)
        if (cp == codePoint && nth-- == 0) return &data;
    return nullptr;
}

// Envelope → 0x0003 → 0x0005 → the one item.
Bytes replyEnvelope(std::uint16_t correlation, const Bytes& child) {
    ByteWriter writer;
    // Each length counts its own header and all it encloses: a child of 10 bytes gives 16, 22 and
    // 26.
    std::size_t inner = 6 + child.size();
    std::size_t outer = 6 + inner;
    std::size_t total = 4 + outer;
    // The total is the largest of the three lengths, so this one check covers all the casts below.
    if (total > kMaxEnvelope) throw std::length_error("reply too long for an envelope");
    writer.u16(static_cast<std::uint16_t>(total)).u16(kMarker);
    writer.u16(static_cast<std::uint16_t>(outer)).u16(0x0003).u16(correlation);
    writer.u16(static_cast<std::uint16_t>(inner)).u16(0x0005).u16(correlation);
    writer.bytes(child);
    return writer.take();
}

// Substitution data that is already in bytes goes out unconverted and takes precedence; otherwise
// the replacements are converted to the host CCSID.
Bytes messageItem(const HostMessage& message, std::uint16_t ccsid) {
    Bytes replacement = message.substitutionData.empty() ? toHost(replacementData(message.replacements), ccsid)
                                                         : Bytes(message.substitutionData);
    Bytes text = toHost(message.text, ccsid);
    // The limits count host bytes, after conversion. With the fixed fields the body stays within
    // 4035 bytes, so its size fits the 2-byte length.
    if (replacement.size() > 1000) replacement.resize(1000);
    if (text.size() > 3000) text.resize(3000);
    ByteWriter body;
    body.bytes(toHostField(message.id, 7, ccsid))
        .bytes(toHostField(message.type, 2, ccsid))
        .u16(message.severity)
        .bytes(toHostField(message.file, 10, ccsid))
        .bytes(toHostField(message.library, 10, ccsid))
        .u16(static_cast<std::uint16_t>(replacement.size()))
        .bytes(replacement)
        .u16(static_cast<std::uint16_t>(text.size()))
        .bytes(text);
    // The body is built first because its length has to stand before it.
    ByteWriter writer;
    writer.u16(0x400A).u16(static_cast<std::uint16_t>(body.size())).bytes(body.data());
    return writer.take();
}

// The 0x4001 item has no length field: the code and the number of messages follow directly.
// Without messages it is 8 bytes long.
Bytes failureItem(std::uint32_t code, const std::vector<HostMessage>& messages, std::uint16_t ccsid) {
    ByteWriter writer;
    writer.u16(0x4001).u32(code).u16(static_cast<std::uint16_t>(messages.size()));
    for (const auto& message : messages) writer.bytes(messageItem(message, ccsid));
    return writer.take();
}

}  // namespace

std::optional<Bytes> RocServer::handle(const Bytes& envelope) {
    // Parsing comes before any work, so an envelope with a broken layout has run nothing.
    RocRequest request = parseRequest(envelope);
    std::uint16_t ccsid = hostCcsid();
    CallContext context{host_.model, job_, host_.settings};
    ByteWriter child;
    switch (request.code) {
        case 0x0400: {
            // The CCSID is widened to 4 bytes: 37 is sent as 40 0B 00 00 00 00 00 25.
            child.u16(0x400B).u16(0).u32(ccsid);
            logLine("appc FVDCROCW: CCSID query, " + std::to_string(ccsid));
            break;
        }
        case 0x1301: {
            // This is the first counted item; the 0x4002 at the head of the request was dropped by
            // the parser.
            const Bytes* text = item(request, 0x4002);
            if (!text) throw MalformedRequest("command request without its text");
            std::string command = fromHost(*text, ccsid);
            CallOutcome outcome = ProgramRegistry::builtIn().runCommand(context, command);
            logLine("appc FVDCROCW: run command " + command.substr(0, 80) + ": " + (outcome.failed ? "failed" : "done"));
            if (outcome.failed)
                child.bytes(failureItem(roc_rc::kCommandFailed, outcome.messages, ccsid));
            else
                child.u16(0x4000).u16(0);
            break;
        }
        case 0x1403: {
            const Bytes* name = item(request, 0x4002);
            const Bytes* data = item(request, 0x4008);
            const Bytes* descriptors = item(request, 0x4009);
            // A descriptor is three 2-byte values: offset, length and usage. The size test keeps
            // the loop below from ending inside one; an empty descriptor item passes and means a
            // call without parameters.
            if (!name || !data || !descriptors || descriptors->size() % 6 != 0)
                throw MalformedRequest("program call without name, data block or descriptors");
            std::string qualified = upperAscii(trimBlanks(fromHost(*name, ccsid)));
            // A name without a slash is called with library *LIBL; otherwise the first slash
            // separates library and program.
            std::string library = "*LIBL", program = qualified;
            if (auto slash = qualified.find('/'); slash != std::string::npos) {
                library = qualified.substr(0, slash);
                program = qualified.substr(slash + 1);
            }
            ByteReader words(*descriptors);
            std::vector<ProgramParameter> parameters;
            // Remembers where each parameter lay in the block, as the call may change the size of
            // its data.
            std::vector<std::pair<std::size_t, std::size_t>> places;
            while (!words.atEnd()) {
                std::size_t offset = words.u16(), length = words.u16();
                ProgramParameter p;
                p.usage = words.u16();
                if (p.usage < usage::kInput || p.usage > usage::kInputOutput)
                    throw MalformedRequest("parameter usage " + std::to_string(p.usage));
                // The offset is tested first so that the subtraction cannot wrap. In a block of
                // 100 bytes, offset 90 with length 20 fails (20 > 10), while offset 100 with
                // length 0 passes.
                if (offset > data->size() || length > data->size() - offset)
                    throw MalformedRequest("parameter outside the data block");
                p.data.assign(data->begin() + static_cast<std::ptrdiff_t>(offset),
                              data->begin() + static_cast<std::ptrdiff_t>(offset + length));
                parameters.push_back(std::move(p));
                places.emplace_back(offset, length);
            }
            CallOutcome outcome = ProgramRegistry::builtIn().callProgram(context, library, program, parameters);
            if (outcome.dropConnection) {
                logLine("appc FVDCROCW: call program " + qualified + ": connection dropped, as asked");
                return std::nullopt;
            }
            logLine("appc FVDCROCW: call program " + qualified + ": " + (outcome.failed ? "failed" : "done"));
            if (outcome.failed) {
                child.bytes(failureItem(roc_rc::kProgramFailed, outcome.messages, ccsid));
            } else {
                // The answer starts as a copy of the client's block, so input parameters and bytes
                // between parameters go back as they came.
                Bytes block = *data;
                for (std::size_t i = 0; i < parameters.size(); ++i) {
                    if (parameters[i].usage == usage::kInput) continue;
                    // Output never leaves its place: longer data is cut, shorter data leaves the
                    // rest as sent. If 4 bytes come back for a place of 10, the last 6 keep the
                    // client's values.
                    std::size_t length = std::min(places[i].second, parameters[i].data.size());
                    std::copy(parameters[i].data.begin(), parameters[i].data.begin() + static_cast<std::ptrdiff_t>(length),
                              block.begin() + static_cast<std::ptrdiff_t>(places[i].first));
                }
                // The block came from an item with a 2-byte length and has not grown, so the cast
                // loses nothing.
                child.u16(0x4008).u16(static_cast<std::uint16_t>(block.size())).bytes(block);
            }
            break;
        }
        default:
            logLine("appc FVDCROCW: request code " + std::to_string(request.code) + " not served");
            child.bytes(failureItem(roc_rc::kRequestNotValid, {}, ccsid));
    }
    // The headers take 16 bytes, so a child above 65519 bytes does not fit. The client then gets
    // the 8-byte failure item instead, although the command or program has already run.
    try {
        return replyEnvelope(request.correlation, child.data());
    } catch (const std::length_error&) {
        return replyEnvelope(request.correlation, failureItem(roc_rc::kRequestNotValid, {}, ccsid));
    }
}

}  // namespace halixsim
