#pragma once
// The program call request (0x1003) as the remote-command server reads it:
// program and library (10 bytes each, job CCSID), message option, parameter
// count, then one item per parameter: LL, CP 0x1103, maximum length, usage,
// data. Decoding needs no host: it is the part a fuzzer drives.
//
// Usages on the wire, by tens digit (1 plain, 2 input compressed and output
// may be, 3 input plain and output may be) and units digit (1 in, 2 out,
// 3 in/out); 1, 2, 3 are taken like 11, 12, 13 and 255 is a null parameter.
// Every input buffer is rebuilt at its full maximum length: the data sent
// (clients cut trailing zeros) or its expansion, then zeros.
#include <cstdint>
#include <vector>

#include "byte_codec.h"
#include "host_programs.h"

namespace halixsim {

namespace wire_usage {
inline constexpr std::uint16_t kNull = 255;
}

struct WireParameter {
    std::uint16_t wireUsage = 0;   // as sent
    std::uint32_t maxLength = 0;   // as sent; the length of the output returned
    ProgramParameter parameter;    // what the program gets: usage 1/2/3 (kNull for null) and the rebuilt buffer
    bool outputMayBeCompressed() const { return wireUsage / 10 == 2 || wireUsage / 10 == 3; }
    bool hasOutput() const { return parameter.usage == usage::kOutput || parameter.usage == usage::kInputOutput; }
};

struct ProgramCallRequest {
    Bytes program;   // 10 bytes, blank-padded
    Bytes library;   // 10 bytes, blank-padded
    std::uint8_t messageOption = 0;
    std::vector<WireParameter> parameters;
};

struct ProgramCallLimits {
    std::size_t maxParameters = 255;
    std::size_t maxRoom = 16 * 1024 * 1024;  // sum of the maximum lengths
};

// Decodes the body (from offset 20). Throws RequestRefused: kIncomplete when
// the request ends early, kBadLength for an item LL below 12 or past the
// end, kNotMatching for a code point other than 0x1103 or bytes after the
// last item, kBadValue for an unknown usage, data longer than the maximum or
// compressed data that does not expand into it, kTooMany above the limits.
ProgramCallRequest decodeProgramCall(ByteReader body, const ProgramCallLimits& limits);

}  // namespace halixsim
