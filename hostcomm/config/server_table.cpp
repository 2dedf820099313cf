/*
 * Turns the TCP server table into a blank-separated host list and registers its hosts in the
 * process's network type table on the way. Parsing is kept apart from file access and works on
 * lines alone.
 */
#include "config/server_table.h"

#include "base/common_directory.h"
#include "base/network_types.h"
#include "platform/file_system.h"
#include "platform/text_file.h"

namespace hlx {

std::vector<std::string> parseServerTableLines(const std::vector<std::string>& lines) {
    std::vector<std::string> hosts;
    for (std::string line : lines) {
        auto hash = line.find('#');
        // The comment is cut before trimming, so "host1  # main" gives "host1" without its
        // trailing blanks.
        if (hash != std::string::npos) line.resize(hash);
        auto begin = line.find_first_not_of(" \t\r");
        if (begin == std::string::npos) continue;
        auto end = line.find_last_not_of(" \t\r");
        hosts.push_back(line.substr(begin, end - begin + 1));
    }
    return hosts;
}

std::string readTcpServerList() {
    const std::string path = locateCommonFile("FVDCTCP.TBL");
    if (!platform::fileExists(path)) return "";
    auto lines = platform::readTextLines(path);
    if (!lines) return "";
    std::string result;
    for (const auto& host : parseServerTableLines(*lines)) {
        if (!result.empty()) result += ' ';
        result += host;
        // A host listed twice is registered twice and also appears twice in the result.
        networkTypes().setType(host, "*TCP");
    }
    return result;
}

}  // namespace hlx
