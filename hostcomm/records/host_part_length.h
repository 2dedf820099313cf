#pragma once
// How much of a caller's file control block goes to the host at open: its
// host part up to and including the 0x7FFF that ends the parameter list, so
// that a length larger than the caller's block never sends (or reads) the
// bytes that follow it.
#include <cstddef>
#include <optional>

namespace hlx::records {

// The parameter list's place in the host part.
inline constexpr std::size_t kParameterListAt = 80;

// The bytes from `host` up to and including the end of the parameter list,
// reading no byte at or past `available`. The entries of the identifiers the
// host knows are stepped over by their values (6 level check, 59 commitment
// control, 60 access path: 1 byte; 58 blocking: 3; 9 record format: 14), so
// that no value is taken for the end; after an identifier it does not know,
// the end is the next 0x7FFF. Nothing when the list has no end within
// `available`.
std::optional<std::size_t> hostPartLength(const unsigned char* host, std::size_t available);

}  // namespace hlx::records
