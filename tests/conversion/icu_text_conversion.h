#pragma once
// ICU as the reference for code page conversions in tests.
#include <string>

namespace hlx::test {

// `text` converted from one ICU converter to another; "" on failure.
std::string icuConvert(const std::string& fromName, const std::string& toName, const std::string& text);

// Every byte value from `first` to 0xFF.
std::string byteRange(int first);

}  // namespace hlx::test
