/*
 * Passes prefixed messages to the run-time's error log and upper-cases text byte by byte.
 */
#include "engine_log.h"

#include <cctype>

#include "hlx4wvc9.h"

namespace hlx::xlate {

void logEngineMessage(const std::string& text) {
    const std::string line = "CPXL: " + text;
    WVCR_Log_Error_Message(line.c_str());
}

std::string upperCase(std::string text) {
    // toupper is undefined for negative char values, hence the cast.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace hlx::xlate
