/*
 * Turns message lines into patterns by number and fills a pattern's marks in one pass from left to
 * right, so a "%" inside a substituted text is not taken as a mark.
 */
#include "message_file.h"

#include <cstdlib>

namespace hlx::styl {

MessageMap parseMessageLines(const std::vector<std::string>& lines) {
    MessageMap messages;
    for (const auto& line : lines) {
        if (line.empty() || line[0] == '#') continue;
        std::size_t digits = 0;
        while (digits < line.size() && digits < 9 && line[digits] >= '0' && line[digits] <= '9') ++digits;
        // Nine digits fit an int, so atoi cannot overflow; with ten, line[9] is a digit instead of
        // the blank and the line is skipped.
        if (digits == 0 || digits >= line.size() || line[digits] != ' ') continue;
        messages.emplace(std::atoi(line.substr(0, digits).c_str()), line.substr(digits + 1));
    }
    return messages;
}

std::string substituteTexts(const std::string& pattern, const std::string (&substitutions)[9]) {
    std::string out;
    out.reserve(pattern.size() + 32);
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size()) {
            char next = pattern[i + 1];
            if (next == '%') {
                out += '%';
                ++i;
                continue;
            }
            // One digit is read: "%12" gives substitutions[0] followed by "2".
            if (next >= '1' && next <= '9') {
                out += substitutions[next - '1'];
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

}  // namespace hlx::styl
