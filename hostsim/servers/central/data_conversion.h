#pragma once
// The central server's conversion of the data a client sends with a
// conversion map request: the bytes converted from one CCSID to another,
// with the target's substitution character for what it cannot hold. CCSIDs
// 1200, 13488 and 61952 are UTF-16 big-endian.
#include <cstdint>
#include <optional>

#include "byte_codec.h"

namespace halixsim {

// Nothing when a CCSID has no converter or the data cannot be read in the
// source CCSID at all.
std::optional<Bytes> convertData(std::uint32_t sourceCcsid, std::uint32_t targetCcsid, const Bytes& data);

}  // namespace halixsim
