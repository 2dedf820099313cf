/*
 * Looks up a single value in an INI file by going through its lines in order and returning the
 * first match. Section and key names are compared without regard to case, after spaces and tabs
 * are trimmed. An unreadable file and a missing key both give nullopt, while a key with nothing
 * after '=' gives an empty string.
 */
#include "platform/profile.h"

#include <strings.h>

#include "platform/system_paths.h"
#include "platform/text_file.h"

namespace hlx::platform {

namespace {

std::string trim(const std::string& s) {
    auto begin = s.find_first_not_of(" \t");
    if (begin == std::string::npos) return "";
    auto end = s.find_last_not_of(" \t");
    return s.substr(begin, end - begin + 1);
}

bool equalsIgnoringCase(const std::string& a, const std::string& b) {
    // strcasecmp stops at a zero byte, so the sizes are compared as well.
    return a.size() == b.size() && ::strcasecmp(a.c_str(), b.c_str()) == 0;
}

}  // namespace

std::optional<std::string> readIniValue(const std::string& path, const std::string& section,
                                        const std::string& name) {
    auto lines = readTextLines(path);
    if (!lines) return std::nullopt;
    bool inSection = false;
    for (const auto& raw : *lines) {
        std::string line = trim(raw);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line.front() == '[') {
            auto close = line.rfind(']');
            // A header without ']' ends the current section. A section that occurs twice is
            // searched in both places.
            inSection = close != std::string::npos &&
                        equalsIgnoringCase(trim(line.substr(1, close - 1)), section);
            continue;
        }
        if (!inSection) continue;
        auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        // The first '=' splits the line, so "a = b=c" gives "b=c" for "a".
        if (equalsIgnoringCase(trim(line.substr(0, eq)), name)) return trim(line.substr(eq + 1));
    }
    return std::nullopt;
}

std::optional<std::string> readProfileValue(const std::string& section, const std::string& name) {
    return readIniValue(profilePath(), section, name);
}

}  // namespace hlx::platform
