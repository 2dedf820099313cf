#pragma once
// The run-time's text conversion functions that the window definition writer
// calls (hlx4wvc9.h), stood in for by iconv for the fuzz target: host texts
// in an EBCDIC CCSID to the workstation code page, in place, with the
// run-time's contract (the result and its NUL fit the buffer, else
// WVCR_CONVERT_TOO_LONG and the buffer unchanged; text that cannot be
// converted gives WVCR_CONVERT_NOT_CONVERTED).

namespace impofuzz {

// The workstation code page by `selector` (its low two bits): 1252, UTF-8,
// 932 (a double-byte blank of its own) or 1252.
void useWorkstationCodePage(unsigned selector);

}  // namespace impofuzz
