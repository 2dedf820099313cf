/*
 * Decodes the body of a program call into program, library, message option and one rebuilt buffer
 * per parameter. Item lengths are checked against the bytes that remain, and the limits on count
 * and total room are tested before buffers are allocated. A breach throws at once, so the caller
 * gets either a whole request or an exception, never a partial one.
 */
#include "program_call_request.h"

#include <algorithm>
#include <string>

#include "host_datastream.h"
#include "rle_compression.h"

namespace halixsim {

namespace {

// 10 program + 10 library + 1 message option + 2 parameter count.
constexpr std::size_t kFixedPart = 23;
// 4 length + 2 code point + 4 maximum length + 2 usage.
constexpr std::size_t kItemHeader = 12;

// The program's view of a wire usage; nothing for one that is not defined.
std::optional<std::uint16_t> programUsage(std::uint16_t wireUsage) {
    // Tested before the digits are split: 255 would give tens 25 and units 5 and be refused.
    if (wireUsage == wire_usage::kNull) return usage::kNull;
    std::uint16_t tens = wireUsage / 10;
    std::uint16_t units = wireUsage % 10;
    if (units < usage::kInput || units > usage::kInputOutput) return std::nullopt;
    // 23 splits into tens 2 and units 3 and becomes in/out. With tens 3 only 33 is defined, so 31
    // and 32 are refused.
    bool defined = tens == 0 || tens == 1 || tens == 2 || (tens == 3 && units == usage::kInputOutput);
    if (!defined) return std::nullopt;
    return units;
}

[[noreturn]] void refuse(RequestFault fault, std::size_t index, const std::string& why) {
    throw RequestRefused(fault, "parameter " + std::to_string(index + 1) + ": " + why);
}

}  // namespace

ProgramCallRequest decodeProgramCall(ByteReader body, const ProgramCallLimits& limits) {
    if (body.remaining() < kFixedPart)
        throw RequestRefused(RequestFault::kIncomplete, "program call shorter than its fixed part");
    ProgramCallRequest call;
    call.program = body.bytes(10);
    call.library = body.bytes(10);
    call.messageOption = body.u8();
    std::uint16_t count = body.u16();
    if (count > limits.maxParameters)
        throw RequestRefused(RequestFault::kTooMany, std::to_string(count) + " parameters, at most " +
                                                         std::to_string(limits.maxParameters) + " taken");
    std::size_t room = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (body.remaining() < kItemHeader) refuse(RequestFault::kIncomplete, i, "the request ends before it");
        std::uint32_t length = body.u32();
        std::uint16_t codePoint = body.u16();
        // Length and code point, 6 bytes, are already read, so length - 6 must still be there: an
        // LL of 16 needs 10 more, 6 of header and 4 of data. Testing for less than 12 first keeps
        // the unsigned subtraction from wrapping.
        if (length < kItemHeader || length - 6 > body.remaining())
            refuse(RequestFault::kBadLength, i, "LL " + std::to_string(length) + " below 12 or past the end");
        if (codePoint != 0x1103) refuse(RequestFault::kNotMatching, i, "code point is not 0x1103");
        WireParameter p;
        p.maxLength = body.u32();
        p.wireUsage = body.u16();
        auto programView = programUsage(p.wireUsage);
        if (!programView) refuse(RequestFault::kBadValue, i, "usage " + std::to_string(p.wireUsage));
        p.parameter.usage = *programView;
        Bytes sent = body.bytes(length - kItemHeader);
        // A null parameter gets no buffer and its maximum length does not count towards the room,
        // but it is still stored so that later parameters keep their position.
        if (p.parameter.usage == usage::kNull) {
            if (!sent.empty()) refuse(RequestFault::kBadValue, i, "a null parameter with data");
            call.parameters.push_back(std::move(p));
            continue;
        }
        room += p.maxLength;
        // Must come before the buffer is allocated, since the maximum length is the sender's
        // number and may be far larger than the data sent.
        if (room > limits.maxRoom) refuse(RequestFault::kTooMany, i, "the parameters ask for more room than is taken");
        Bytes& buffer = p.parameter.data;
        // Zeros first, so whatever the data does not reach stays zero: 3 bytes sent for a maximum
        // of 8 leave 5 trailing zeros.
        buffer.assign(p.maxLength, 0);
        // Only tens digit 2 means compressed input; usage 33 sends its input plain and takes the
        // other branch.
        if (p.wireUsage / 10 == 2) {
            RleExpansion expansion = expandRle(sent.data(), sent.size(), buffer.data(), buffer.size());
            if (expansion.error == RleError::kTruncated) refuse(RequestFault::kBadValue, i, "compressed data cut inside a record");
            if (expansion.error == RleError::kTooLong) refuse(RequestFault::kBadValue, i, "compressed data expands past the maximum length");
        } else {
            if (sent.size() > buffer.size()) refuse(RequestFault::kBadValue, i, "data longer than the maximum length");
            std::copy(sent.begin(), sent.end(), buffer.begin());
        }
        call.parameters.push_back(std::move(p));
    }
    if (!body.atEnd()) throw RequestRefused(RequestFault::kNotMatching, "bytes after the last parameter");
    return call;
}

}  // namespace halixsim
