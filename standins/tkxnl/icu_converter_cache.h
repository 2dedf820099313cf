#pragma once
// ICU converters for the code pages the NLS stand-in is asked for, opened on
// first use and kept for the life of the process.
#include <cstdint>
#include <mutex>
#include <string>

struct UConverter;

namespace tkx {

// The ICU converter name of a code page number: 1252 and the workstation
// double-byte and Unicode code pages by their Windows tables, every other one
// as "ibm-N".
std::string icuNameForCodePage(uint32_t codePage);

// The converter of the code page, reset; nullptr when ICU has no table for it.
// REQUIRES: the caller holds convertersLock() until it is done with it (a
// converter keeps state from call to call, and the threads of a process
// convert at once).
UConverter* converterFor(uint32_t codePage);
std::mutex& convertersLock();

}  // namespace tkx
