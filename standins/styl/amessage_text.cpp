/*
 * Builds the finished text of a numbered message in the constructor and keeps it in text_. The
 * file name is resolved to a path, the parsed map for that path comes from a process-wide cache,
 * and the texts passed in are put into the pattern found. When the number is missing or the lookup
 * throws, a fallback text is put together instead.
 */
#include "amessage_text.h"

#include <map>
#include <memory>
#include <mutex>

#include "message_file.h"
#include "platform/dynamic_library.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/text_file.h"

namespace {

using hlx::styl::MessageMap;

std::string resolveMessageFile(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    std::string dir = hlx::platform::getEnvOr("HLX_MSGDIR", hlx::platform::ownModuleDirectory());
    return hlx::platform::resolveCaseInsensitive(hlx::platform::joinPath(dir, name));
}

// An unreadable file gives an empty map, which messagesOf keeps like any other, so the file is not
// tried again in this process.
MessageMap parseMessageFile(const std::string& path) {
    auto lines = hlx::platform::readTextLines(path);
    return lines ? hlx::styl::parseMessageLines(*lines) : MessageMap();
}

// A file is read by the first thread that asks; its map is never changed
// afterwards, so a text is read from it without the lock.
const MessageMap& messagesOf(const std::string& file) {
    // Never deleted, so references handed out stay valid during process exit; adding further files
    // does not move a std::map's existing entries.
    static auto* files = new std::map<std::string, MessageMap>();
    static std::mutex mutex;
    const std::string path = resolveMessageFile(file);
    std::lock_guard<std::mutex> lock(mutex);
    auto it = files->find(path);
    if (it == files->end()) it = files->emplace(path, parseMessageFile(path)).first;
    return it->second;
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
            text_ = hlx::styl::substituteTexts(it->second, subs);
            return;
        }
    } catch (...) {
        // fall through to the text that names the number
    }
    text_ = "Message " + std::to_string(messageNumber) + " not found in " + file;
    // Number 12, file "a.msg" and the texts "x", "", "y" give "Message 12 not found in a.msg: x,
    // y".
    const char* separator = ":";
    for (const auto& s : subs) {
        if (s.empty()) continue;
        text_ += separator;
        text_ += " " + s;
        separator = ",";
    }
}
