#pragma once
// The hex dumps of a datastream trace (HLX_TRACE): each dump's heading and
// its bytes, two hex digits each or "**" for a masked byte.
#include <sstream>
#include <string>
#include <vector>

namespace hlx::test {

struct TraceDump {
    std::string heading;
    std::vector<std::string> bytes;

    // Bytes [i, i + n) joined ("" past the end).
    std::string at(std::size_t i, std::size_t n) const {
        std::string s;
        for (std::size_t k = i; k < i + n && k < bytes.size(); ++k) s += bytes[k];
        return s;
    }
    std::string all() const { return at(0, bytes.size()); }
};

// Each dump line is "  OFFSET HEX...  |TEXT|"; a line "  *" stands for
// lines equal to the one before it, up to the next line's offset.
inline std::vector<TraceDump> traceDumps(const std::string& trace) {
    std::vector<TraceDump> dumps;
    std::istringstream in(trace);
    std::string line;
    std::vector<std::string> lastLine;
    bool repeated = false;
    while (std::getline(in, line)) {
        if (line.rfind("  ", 0) == 0 && !dumps.empty()) {
            if (line == "  *") {
                repeated = true;
                continue;
            }
            line = line.substr(0, line.find("  |"));
            std::istringstream words(line);
            std::string word;
            words >> word;  // the offset
            const std::size_t offset = std::stoul(word, nullptr, 16);
            auto& bytes = dumps.back().bytes;
            while (repeated && bytes.size() < offset) bytes.insert(bytes.end(), lastLine.begin(), lastLine.end());
            repeated = false;
            lastLine.clear();
            while (words >> word)
                for (std::size_t i = 0; i + 2 <= word.size(); i += 2) lastLine.push_back(word.substr(i, 2));
            bytes.insert(bytes.end(), lastLine.begin(), lastLine.end());
        } else if (line.find(" bytes)") != std::string::npos) {
            dumps.push_back({line, {}});
            repeated = false;
        }
    }
    return dumps;
}

}  // namespace hlx::test
