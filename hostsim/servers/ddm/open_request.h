#pragma once
// The host part of the user file control block that an open (0xD011) sends
// in 0xD11F: file, library and member names, open options, blocking, null
// handling and the parameter list ended by 0x7FFF (hlx/host_facts.h).
#include <cstdint>
#include <optional>
#include <string>

#include "byte_codec.h"

namespace halixsim::ddm {

struct OpenRequest {
    std::string file;
    std::string library;            // "*LIBL" when blank
    std::string member;             // "*FIRST" when blank
    std::uint16_t options = 0;      // bytes 46-47
    bool blocking = false;          // byte 56
    bool clientHandlesNulls = false;  // byte 60
    std::optional<std::uint8_t> accessPath;
    std::optional<std::uint8_t> commitment;
    std::optional<std::uint8_t> sequential;
    std::uint16_t blockingFactor = 1;
    std::string formatName;         // empty when not given

    bool input() const;
    bool output() const;
    bool update() const;
    bool remove() const;
};

// Nothing, with the reason in `why`, when the block is too short, a name is
// not one, or the parameter list holds an entry the host does not know or
// does not end with 0x7FFF. `unknownEntry` is set for an unknown identifier.
std::optional<OpenRequest> parseOpenRequest(const Bytes& hostPart, std::string& why, bool& unknownEntry);

}  // namespace halixsim::ddm
