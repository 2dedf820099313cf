/*
 * Turns the hosts table's text into entries and answers lookups on them. loadHostsTable reads the
 * whole file and hands it to parseHostsTable, which cuts it at line feeds and lets parseLine
 * accept or drop each line. Callers then search the resulting vector with findHost and shift a
 * port with offsetPort. No state is kept between calls, so each load reads the environment
 * variable and the file again.
 */
#include "hosts_table.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace hlx::standin {

namespace {

// The casts to unsigned char matter: std::toupper is undefined for negative char values, which
// bytes above 127 can be.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) != std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// The views point into `line`, so they are valid only as long as its text. A "\r" before the line
// feed counts as blank and vanishes here.
std::vector<std::string_view> words(std::string_view line) {
    std::vector<std::string_view> out;
    std::size_t pos = 0;
    while (pos < line.size()) {
        while (pos < line.size() && std::isspace(static_cast<unsigned char>(line[pos]))) ++pos;
        std::size_t end = pos;
        while (end < line.size() && !std::isspace(static_cast<unsigned char>(line[end]))) ++end;
        if (end > pos) out.push_back(line.substr(pos, end - pos));
        pos = end;
    }
    return out;
}

std::optional<std::uint16_t> parseOffset(std::string_view word) {
    // Five digits at most keep the value at 99999 or less, so the sum cannot overflow; 65536 to
    // 99999 then fail the range check.
    if (word.empty() || word.size() > 5) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint32_t>(c - '0');
    }
    if (value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

std::optional<HostEntry> parseLine(std::string_view line) {
    auto hash = line.find('#');
    if (hash != std::string_view::npos) line = line.substr(0, hash);
    auto fields = words(line);
    // Settings NAME=VALUE after the name are other programs' (hlx reads
    // user=, ca=): not part of the entry here (no address holds a "=").
    if (fields.size() > 1)
        fields.erase(std::remove_if(fields.begin() + 1, fields.end(),
                                    [](std::string_view w) { return w.find('=') != std::string_view::npos; }),
                     fields.end());
    // Five is the fullest line: name, address, offset and both marks.
    if (fields.size() < 2 || fields.size() > 5) return std::nullopt;
    HostEntry entry{std::string(fields[0]), std::string(fields[1])};
    for (std::size_t i = 2; i < fields.size(); ++i) {
        // The marks come after the offset, each at most once, in any order.
        if (equalsIgnoringCase(fields[i], "*SNA") && !entry.snaPartner) {
            entry.snaPartner = true;
        } else if (equalsIgnoringCase(fields[i], "*TLS") && !entry.tls) {
            // A repeated mark fails its test and falls through to the branches below, which reject
            // the line.
            entry.tls = true;
        } else if (i == 2) {
            auto offset = parseOffset(fields[i]);
            if (!offset) return std::nullopt;
            entry.portOffset = *offset;
        } else {
            return std::nullopt;
        }
    }
    return entry;
}

}  // namespace

// Entries keep file order, duplicates included, which findHost relies on to return the first
// match.
std::vector<HostEntry> parseHostsTable(std::string_view text) {
    std::vector<HostEntry> table;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        if (auto entry = parseLine(text.substr(start, end - start))) table.push_back(std::move(*entry));
        start = end + 1;
    }
    return table;
}

std::vector<HostEntry> loadHostsTable() {
    const char* path = std::getenv("HLX_HOSTS");
    if (!path || !*path) return {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream content;
    content << in.rdbuf();
    return parseHostsTable(content.str());
}

std::optional<HostEntry> findHost(const std::vector<HostEntry>& table, std::string_view name) {
    for (const auto& entry : table)
        if (equalsIgnoringCase(entry.name, name)) return entry;
    return std::nullopt;
}

std::optional<std::uint16_t> offsetPort(std::uint32_t basePort, std::uint16_t offset) {
    const std::uint32_t port = basePort + offset;
    // With offset 20000, base 397 gives 20397, while base 60000 gives 80000 and is refused.
    if (basePort == 0 || port > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(port);
}

}  // namespace hlx::standin
