#pragma once
// Reading the error log FVDCERRS.LOG of a test's sandbox.
#include <string>
#include <vector>

#include "support/sandbox.h"

namespace hlx::test {

inline std::string errorLogPath() { return sandboxPath("ProgramFiles/Norvex/Shared Files/FVDCERRS.LOG"); }

// The log's lines; empty when there is no log.
inline std::vector<std::string> errorLogLines() {
    std::vector<std::string> lines;
    std::string content = readFile(errorLogPath());
    std::size_t start = 0;
    while (start < content.size()) {
        auto end = content.find('\n', start);
        if (end == std::string::npos) end = content.size();
        lines.push_back(content.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// The text of a log line: what follows "PROGRAM <24-character time stamp> ".
inline std::string logText(const std::string& line) {
    auto blank = line.find(' ');
    if (blank == std::string::npos || line.size() < blank + 26) return line;
    return line.substr(blank + 26);
}

}  // namespace hlx::test
