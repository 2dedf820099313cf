#pragma once
// The control list of a read (0xD105 of get direct, get by key and get
// multiple): entries of a 1-byte identifier, a 2-byte length and a value,
// ended by 0xFF (hlx/host_facts.h). Bytes after the end are not read.
#include <cstdint>
#include <optional>
#include <string>

#include "byte_codec.h"

namespace halixsim::ddm {

struct ControlList {
    std::optional<Bytes> formatName;
    std::optional<std::uint32_t> relativeRecord;
    std::optional<std::uint32_t> keyFields;
    std::optional<Bytes> key;
    std::optional<std::uint16_t> recordCount;
};

// An empty value is an empty list. Nothing when an entry is unknown, has the
// wrong length or runs past the value, or the end is missing.
std::optional<ControlList> parseControlList(const Bytes& value);

}  // namespace halixsim::ddm
