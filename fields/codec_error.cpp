/*
 * Keeps one error text per thread, which fail() replaces and lastError() returns by reference, so
 * the next fail() on that thread changes it.
 */
#include "codec_error.h"

namespace hlx::fields {

namespace {
std::string& last() {
    thread_local std::string text;
    return text;
}
}  // namespace

int fail(int code, std::string text) {
    last() = std::move(text);
    return code;
}

const std::string& lastError() { return last(); }

std::string quoted(std::string_view value) {
    constexpr std::size_t kShown = 60;
    if (value.size() <= kShown) return "'" + std::string(value) + "'";
    // If byte 60 continues a UTF-8 character, the cut moves back to that character's first byte.
    std::size_t cut = kShown;
    while (cut > 0 && (static_cast<unsigned char>(value[cut]) & 0xC0) == 0x80) --cut;
    return "'" + std::string(value.substr(0, cut)) + "...' (" + std::to_string(value.size()) + " bytes)";
}

}  // namespace hlx::fields
