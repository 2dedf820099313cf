#include "transport/desktop_message_box.h"

#include <vector>

#include "platform/dynamic_library.h"

namespace hlx {

namespace {

constexpr int kMessageBoxOk = 0;
constexpr int kStringBufferSize = 1024;

using LoadStringFn = int (*)(int id, char* buffer, int bufferSize);
using MessageBoxFn = int (*)(const char* title, const char* text, int style);

std::string loadString(LoadStringFn load, int id) {
    std::vector<char> buffer(kStringBufferSize, '\0');
    const int length = load(id, buffer.data(), kStringBufferSize);
    if (length <= 0) return std::string();
    return std::string(buffer.data());
}

}  // namespace

std::string replaceEveryPercentS(const std::string& text, const std::string& replacement) {
    std::string result;
    std::size_t start = 0;
    for (auto at = text.find("%s"); at != std::string::npos; at = text.find("%s", start)) {
        result.append(text, start, at - start).append(replacement);
        start = at + 2;
    }
    return result.append(text, start, std::string::npos);
}

void showStringMessageBox(int captionId, int textId, const std::string& replacement) {
    platform::DynamicLibrary strings;
    if (!strings.load("HLX4LOG9.DLL")) return;
    auto load = strings.entry<LoadStringFn>("HLX4LOG9_LoadString");
    auto box = strings.entry<MessageBoxFn>("HLX4LOG9_MessageBox");
    if (!load || !box) return;
    const std::string caption = loadString(load, captionId);
    const std::string text = replaceEveryPercentS(loadString(load, textId), replacement);
    box(caption.c_str(), text.c_str(), kMessageBoxOk);
}

}  // namespace hlx
