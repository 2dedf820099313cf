#pragma once
// ICU converters for the code pages the NLS stand-in is asked for, opened on
// first use and kept for the life of the process.
#include <cstdint>
#include <string>

struct UConverter;

namespace tkx {

// The ICU converter name of a code page number: 1252 and the workstation
// double-byte and Unicode code pages by their Windows tables, every other one
// as "ibm-N".
std::string icuNameForCodePage(uint32_t codePage);

// The converter of the code page, reset; nullptr when ICU has no table for it.
UConverter* converterFor(uint32_t codePage);

}  // namespace tkx
