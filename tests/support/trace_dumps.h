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

inline std::vector<TraceDump> traceDumps(const std::string& trace) {
    std::vector<TraceDump> dumps;
    std::istringstream in(trace);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("  ", 0) == 0 && !dumps.empty()) {
            std::istringstream words(line);
            std::string word;
            words >> word;  // the offset
            while (words >> word)
                for (std::size_t i = 0; i + 2 <= word.size(); i += 2) dumps.back().bytes.push_back(word.substr(i, 2));
        } else if (line.find(" bytes)") != std::string::npos) {
            dumps.push_back({line, {}});
        }
    }
    return dumps;
}

}  // namespace hlx::test
