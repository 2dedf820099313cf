/*
 * Loads the string and dialog library afresh for a string lookup or a box, and turns a missing
 * library, entry or string into empty text or a default answer, so callers need no error path.
 * showStringMessageBox looks up and fills its text first, then goes through showMessageBox, which
 * loads the library again.
 */
#include "transport/desktop_message_box.h"

#include <vector>

#include "platform/dynamic_library.h"

namespace hlx {

namespace {

constexpr int kStringBufferSize = 1024;

using LoadStringFn = int (*)(int id, char* buffer, int bufferSize);
using MessageBoxFn = int (*)(const char* title, const char* text, int style);

// The library, loaded for one use.
struct Log9 {
    platform::DynamicLibrary library;
    LoadStringFn loadString = nullptr;
    MessageBoxFn messageBox = nullptr;

    Log9() {
        if (!library.load("HLX4LOG9.DLL")) return;
        loadString = library.entry<LoadStringFn>("HLX4LOG9_LoadString");
        messageBox = library.entry<MessageBoxFn>("HLX4LOG9_MessageBox");
    }

    std::string string(int id) const {
        if (!loadString) return std::string();
        std::vector<char> buffer(kStringBufferSize, '\0');
        const int length = loadString(id, buffer.data(), kStringBufferSize);
        // Ends the text inside the buffer even if the library filled all 1024 bytes.
        buffer.back() = '\0';
        return length > 0 ? std::string(buffer.data()) : std::string();
    }
};

int absentAnswer(int style) { return style == kMessageBoxYesNo ? kAnswerNo : kAnswerOk; }

}  // namespace

std::string replaceEveryPercentS(const std::string& text, const std::string& replacement) {
    std::string result;
    std::size_t start = 0;
    for (auto at = text.find("%s"); at != std::string::npos; at = text.find("%s", start)) {
        result.append(text, start, at - start).append(replacement);
        // Continues behind the two characters of "%s" in the source text, so a "%s" within the
        // replacement stays as it is. For "a%sb", start becomes 3 and the tail "b" is appended
        // last.
        start = at + 2;
    }
    return result.append(text, start, std::string::npos);
}

std::string log9String(int id) { return Log9().string(id); }

int showMessageBox(int captionId, const std::string& text, int style) {
    const Log9 log9;
    if (!log9.loadString || !log9.messageBox) return absentAnswer(style);
    const std::string caption = log9.string(captionId);
    return log9.messageBox(caption.c_str(), text.c_str(), style);
}

void showStringMessageBox(int captionId, int textId, const std::string& replacement) {
    showMessageBox(captionId, replaceEveryPercentS(log9String(textId), replacement), kMessageBoxOk);
}

}  // namespace hlx
