#pragma once
// Local time and the millisecond tick count.
#include <cstdint>
#include <string>

namespace hlx::platform {

// The local time now in the C library's asctime form without its line feed,
// for example "Sun Dec 13 22:03:03 2026".
std::string asctimeNow();

// Milliseconds of CLOCK_MONOTONIC, wrapping at 32 bits like GetTickCount.
std::uint32_t tickCount();

}  // namespace hlx::platform
