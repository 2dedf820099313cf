#pragma once
// The run-time's text conversion functions that the tool libraries call
// (hlx4wvc9.h), stood in for by iconv for the fuzz targets, which spares
// them the run-time library and its conversion tables. They keep the
// run-time's contract: blank-padded fields converted up to their NUL and
// padded with the target's blank, a result too long for its field or buffer
// WVCR_CONVERT_TOO_LONG with the buffer unchanged, text that cannot be
// converted WVCR_CONVERT_NOT_CONVERTED with the buffer unchanged. Host
// CCSIDs: 37, 273, 500, 930, 939 and UTF-16 (1200, 13488).

namespace toolfuzz {

// The workstation code page by `selector` (its low two bits): 1252, UTF-8,
// 932 (a double-byte blank of its own) or 1252.
void useWorkstationCodePage(unsigned selector);

}  // namespace toolfuzz
