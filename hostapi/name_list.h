#pragma once
// Name lists handed to C callers: a NUL-terminated text in memory of the
// library's malloc, replaced or extended in place.
#include <string>

namespace hlx::hapi {

// The caller's list as text ("" for NULL).
std::string nameListText(char* const* nameList);
// Replaces *nameList with `text`; false when memory is exhausted (the list
// is then left as it was).
bool storeNameList(char** nameList, const std::string& text);

// `name` blank-padded (or cut) to a 10-character list entry.
std::string listEntry(const std::string& name);
// `text` up to `length` characters (up to its NUL), blank-padded to length.
std::string blankPadded(const char* text, std::size_t length);
std::string trimTrailingBlanks(std::string text);

}  // namespace hlx::hapi
