/*
 * Converts between C name lists and strings, and pads names to fixed-width fields.
 */
#include "name_list.h"

#include <cstdlib>
#include <cstring>

#include "hlx4hapi.h"

namespace hlx::hapi {

std::string nameListText(char* const* nameList) {
    return nameList && *nameList ? std::string(*nameList) : std::string();
}

bool storeNameList(char** nameList, const std::string& text) {
    if (!nameList) return true;
    // The copy is made before the old list is freed, so running out of memory loses nothing.
    auto* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (!copy) return false;
    std::memcpy(copy, text.c_str(), text.size() + 1);
    std::free(*nameList);
    *nameList = copy;
    return true;
}

std::string listEntry(const std::string& name) {
    std::string entry = name.substr(0, 10);
    entry.resize(10, ' ');
    return entry;
}

std::string blankPadded(const char* text, std::size_t length) {
    // Reads no further than length characters, so a full field needs no NUL.
    std::string field(text ? text : "", text ? strnlen(text, length) : 0);
    field.resize(length, ' ');
    return field;
}

std::string trimTrailingBlanks(std::string text) {
    const auto end = text.find_last_not_of(' ');
    // Text of blanks alone becomes empty.
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

}  // namespace hlx::hapi

extern "C" HLX4HAPI_API void HapiFreeNameList(char** nameList) {
    if (!nameList) return;
    // Freeing null does nothing, so a second call on the same list is harmless.
    std::free(*nameList);
    *nameList = nullptr;
}
