#include "hosts_file.h"

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace hlx::cli {
namespace {

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::optional<unsigned> offsetOf(const std::string& word) {
    if (word.empty() || word.size() > 5 || word.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    const unsigned long value = std::strtoul(word.c_str(), nullptr, 10);
    if (value > 65535) return std::nullopt;
    return static_cast<unsigned>(value);
}

std::optional<HostProfile> parseLine(std::string line) {
    if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream in(line);
    std::vector<std::string> words;
    HostProfile entry;
    for (std::string word; in >> word;) {
        const auto eq = word.find('=');
        if (eq != std::string::npos && !words.empty()) {
            const std::string key = upper(word.substr(0, eq)), value = word.substr(eq + 1);
            if (key == "USER") entry.user = value;
            else if (key == "CA") entry.caFile = value;
            continue;
        }
        words.push_back(word);
    }
    if (words.size() < 2 || words.size() > 5) return std::nullopt;
    entry.name = words[0];
    entry.address = words[1];
    for (std::size_t i = 2; i < words.size(); ++i) {
        const std::string mark = upper(words[i]);
        if (mark == "*SNA" && !entry.sna) entry.sna = true;
        else if (mark == "*TLS" && !entry.tls) entry.tls = true;
        else if (i == 2 && offsetOf(words[i])) entry.offset = *offsetOf(words[i]);
        else return std::nullopt;
    }
    return entry;
}

}  // namespace

std::string hostsFilePath() {
    if (const char* hosts = std::getenv("HLX_HOSTS"); hosts && *hosts) return hosts;
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config) return std::string(config) + "/hlx/hosts";
    const char* home = std::getenv("HOME");
    return home && *home ? std::string(home) + "/.config/hlx/hosts" : "";
}

std::vector<HostProfile> parseHostsText(const std::string& text) {
    std::vector<HostProfile> table;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (auto entry = parseLine(line)) table.push_back(std::move(*entry));
    }
    return table;
}

std::vector<HostProfile> readHostsFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return parseHostsText(text.str());
}

std::optional<HostProfile> findHostProfile(const std::vector<HostProfile>& table, const std::string& name) {
    for (const auto& entry : table)
        if (upper(entry.name) == upper(name)) return entry;
    return std::nullopt;
}

std::optional<HostProfile> oneOffHost(const std::string& text) {
    const auto colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) return std::nullopt;
    const auto offset = offsetOf(text.substr(colon + 1));
    std::string address = text.substr(0, colon);
    if (!offset) return std::nullopt;
    if (address.front() == '[') {
        if (address.size() < 3 || address.back() != ']') return std::nullopt;
        address = address.substr(1, address.size() - 2);
    } else if (address.find(':') != std::string::npos) {
        return std::nullopt;  // an IPv6 address with an offset goes in brackets
    }
    if (address.find_first_of(" \t/") != std::string::npos) return std::nullopt;
    HostProfile entry;
    entry.name = entry.address = address;
    entry.offset = *offset;
    return entry;
}

}  // namespace hlx::cli
