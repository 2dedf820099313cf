/*
 * Builds a finished message text from a number, a message file and up to nine substitution texts.
 * The constructor does all the work: it finds the file's parsed messages in a process-wide cache,
 * parsing the file on first use, and replaces the markers in the matching pattern. When the number
 * is missing or an exception occurs on the way, it composes a substitute text instead, so text()
 * has something to show either way.
 */
#include "amessage_text.h"

#include <cstdlib>
#include <map>
#include <memory>

#include "platform/dynamic_library.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/text_file.h"

namespace {

using MessageMap = std::map<int, std::string>;

std::string resolveMessageFile(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    std::string dir = hlx::platform::getEnvOr("HLX_MSGDIR", hlx::platform::ownModuleDirectory());
    return hlx::platform::resolveCaseInsensitive(hlx::platform::joinPath(dir, name));
}

MessageMap parseMessageFile(const std::string& path) {
    MessageMap messages;
    auto lines = hlx::platform::readTextLines(path);
    if (!lines) return messages;
    for (const auto& line : *lines) {
        if (line.empty() || line[0] == '#') continue;
        // Nine digits at most keep the number within an int (999999999). A tenth digit then stands
        // where the space must be, and the line is skipped.
        std::size_t digits = 0;
        while (digits < line.size() && digits < 9 && line[digits] >= '0' && line[digits] <= '9') ++digits;
        if (digits == 0 || digits >= line.size() || line[digits] != ' ') continue;
        // The first line of a number wins, as emplace ignores duplicates. "0042 Disk full" is
        // stored as 42 with the text "Disk full".
        messages.emplace(std::atoi(line.substr(0, digits).c_str()), line.substr(digits + 1));
    }
    return messages;
}

const MessageMap& messagesOf(const std::string& file) {
    // Never destroyed, so messages can still be built while static objects are torn down.
    static auto* files = new std::map<std::string, MessageMap>();
    const std::string path = resolveMessageFile(file);
    auto it = files->find(path);
    // A file that can't be read is cached as an empty map and not tried again. References to a
    // map's elements survive later insertions, so the returned one stays valid.
    if (it == files->end()) it = files->emplace(path, parseMessageFile(path)).first;
    return it->second;
}

// One pass from left to right: "%1 is 5%%" with "A" gives "A is 5%". Inserted texts are not
// scanned again, so a "%2" inside one stays as it is. A "%" before any other character, or at the
// end, is kept.
std::string substitute(const std::string& pattern, const std::string (&subs)[9]) {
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
            if (next >= '1' && next <= '9') {
                out += subs[next - '1'];
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

}  // namespace

AMessageText::AMessageText(int messageNumber, const char* messageFile, const char* s1,
                           const char* s2, const char* s3, const char* s4, const char* s5,
                           const char* s6, const char* s7, const char* s8, const char* s9) {
    const char* raw[9] = {s1, s2, s3, s4, s5, s6, s7, s8, s9};
    std::string subs[9];
    for (int i = 0; i < 9; ++i) subs[i] = raw[i] ? raw[i] : "";
    const std::string file = messageFile ? messageFile : "";
    try {
        const MessageMap& messages = messagesOf(file);
        auto it = messages.find(messageNumber);
        if (it != messages.end()) {
            text_ = substitute(it->second, subs);
            return;
        }
    } catch (...) {
        // fall through to the text that names the number
    }
    // For message 7 of m.txt with the texts "a", "" and "b" this gives "Message 7 not found in
    // m.txt: a, b".
    text_ = "Message " + std::to_string(messageNumber) + " not found in " + file;
    const char* separator = ":";
    for (const auto& s : subs) {
        if (s.empty()) continue;
        text_ += separator;
        text_ += " " + s;
        separator = ",";
    }
}
