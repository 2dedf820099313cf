#pragma once
// The run command request (0x1002) as the remote-command server reads it:
// a message option, then the command as item 0x1101 (text in the job CCSID)
// or 0x1104 (a 4-byte CCSID, then the text: 1200 for UTF-16BE, 0 for the
// job CCSID). Decoding needs no host: it is the part a fuzzer drives.
#include <cstdint>
#include <optional>

#include "byte_codec.h"

namespace halixsim {

struct RunCommandRequest {
    std::uint8_t messageOption = 0;
    std::optional<std::uint32_t> ccsid;  // as sent with 0x1104; nothing for 0x1101 (the job CCSID)
    Bytes text;
};

// Decodes the body (from offset 20). Throws RequestRefused: kIncomplete
// without the option byte, kBadLength for an item LL that does not fit,
// kNotMatching without a command item.
RunCommandRequest decodeRunCommand(ByteReader body);

}  // namespace halixsim
