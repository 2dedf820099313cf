// Random bytes as a message file of the message text class: the file in the
// sandbox read into lines as the class reads it, its messages parsed, and
// each text finished with substitution texts that hold marks of their own
// (a substitution text is never read for marks).
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_sandbox.h"
#include "message_file.h"
#include "platform/text_file.h"

namespace {
std::string gFile;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    gFile = fuzzsandbox::prepare("message_file_fuzz") + "/HLX4WVCC.MSG";
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (!fuzzsandbox::writeInput(gFile, data, size)) return 0;
    const auto lines = hlx::platform::readTextLines(gFile);
    if (!lines) return 0;
    static const std::string kSubstitutions[9] = {"%2", "", "%%", "LIB", "%", "a%9", "QTEMP", "", "%1%1"};
    for (const auto& [number, pattern] : hlx::styl::parseMessageLines(*lines)) {
        if (number < 0) __builtin_trap();
        (void)hlx::styl::substituteTexts(pattern, kSubstitutions);
    }
    return 0;
}
