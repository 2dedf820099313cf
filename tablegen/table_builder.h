#pragma once
// Builds conversion table files in the layout libHLX4CPXL.so reads, from
// ICU's converter data. The host simulator answers conversion-map requests
// with the same bytes.
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace hlx::tablegen {

using CodePage = std::uint32_t;

// The bytes of the table file converting `from` to `to`, or nothing when ICU
// has no converter for a side or the engine converts the pair without a table
// of its own (equal code pages, UCS-2 to single-byte, a single-byte side
// against a double-byte one, workstation to workstation double-byte).
// UCS-2 values are big-endian.
std::optional<std::vector<std::uint8_t>> buildTableFile(CodePage from, CodePage to);

// "%04x%04x.TBL" of the pair, the name the engine looks for.
std::string tableFileName(CodePage from, CodePage to);

// The pairs whose tables ship with the run-time.
std::vector<std::pair<CodePage, CodePage>> shippedPairs();

}  // namespace hlx::tablegen
