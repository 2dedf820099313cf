/*
 * Answers one service look-up per connection: it gathers the name as it arrives, finds it in the
 * port table, logs the result and writes the answer. As the name has no end mark, reading stops at
 * an unambiguous match, at 64 bytes, or when no more bytes come in time. The table is held by
 * reference and must outlive the session.
 */
#include "port_mapper_session.h"

#include "sim_log.h"

namespace halixsim {

namespace {
constexpr std::size_t kLongestName = 64;
// Bytes of a name that come later than this after the last ones end it: the
// client sends its name in one piece and then waits.
constexpr int kQuietMs = 100;
constexpr std::uint8_t kFound = '+';
constexpr std::uint8_t kNotServed = '-';
}  // namespace

bool PortMapperSession::isComplete(const std::string& name) const {
    auto it = services_.lower_bound(name);
    if (it == services_.end() || it->first != name) return false;
    // Names that extend this one sort directly after it, so the next key is enough: with "as-x"
    // and "as-x-s" in the table, "as-x" is not yet complete.
    ++it;
    return it == services_.end() || it->first.compare(0, name.size(), name) != 0;
}

void PortMapperSession::serve(Connection& connection) {
    std::string name;
    std::uint8_t buffer[kLongestName];
    if (connection.readExact(buffer, 1, true) != ReadStatus::kOk) return;
    name.push_back(static_cast<char>(buffer[0]));
    while (name.size() < kLongestName && !isComplete(name)) {
        std::size_t got = 0;
        if (connection.readSome(buffer, kLongestName - name.size(), kQuietMs, got) != ReadStatus::kOk || got == 0) break;
        name.append(reinterpret_cast<const char*>(buffer), got);
    }
    auto it = services_.find(name);
    Bytes answer;
    if (it == services_.end()) {
        answer.push_back(kNotServed);
    } else {
        auto port = static_cast<std::uint32_t>(it->second);
        // Most significant byte first: port 8476 (0x211C) goes out as 00 00 21 1C after the '+'.
        answer = {kFound, static_cast<std::uint8_t>(port >> 24), static_cast<std::uint8_t>(port >> 16),
                  static_cast<std::uint8_t>(port >> 8), static_cast<std::uint8_t>(port)};
    }
    std::string shown;
    for (char c : name) shown += (c >= 0x20 && c < 0x7F) ? c : '?';
    logLine(connection.peer() + ": service '" + shown + "' " +
            (it == services_.end() ? std::string("not served") : "at port " + std::to_string(it->second)));
    connection.writeAll(answer);
}

}  // namespace halixsim
