#pragma once
// Messages of the engine go to the run-time's error log, each beginning with
// "CPXL: ".
#include <string>

namespace hlx::xlate {

void logEngineMessage(const std::string& text);

inline constexpr const char* kBufferTooSmallText =
    "A buffer passed to a system call is too small to hold return data.";

std::string upperCase(std::string text);

}  // namespace hlx::xlate
