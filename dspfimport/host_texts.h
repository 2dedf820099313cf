#pragma once
// Host texts of a display file as the window definition file writes them:
// converted from the display file's CCSID (IMDspfCCSID) into the
// workstation code page, with no blank and no control character left in
// them, so that a text is always one token of one line.
#include <cstddef>
#include <string>

namespace hlx::impo {

inline constexpr char kBlankMark = '\x1F';

// `length` bytes of host text of `kind` (3: pure double-byte; 8: mixed,
// double-byte blanks trimmed too) converted; with `trim` trailing blanks
// cut. Every blank and control character becomes 0x1F; an empty result is
// `length` (at least one) 0x1F characters.
std::string convertHostText(const unsigned char* text, std::size_t length, int kind, bool trim);

// A 10-character host name converted, blank-padded to 10.
std::string convertHostName(const unsigned char* name);

}  // namespace hlx::impo
