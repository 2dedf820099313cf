#pragma once
// The columns UTF-8 text takes on a terminal: wide East Asian characters
// (CJK ideographs, Hangul, kana, full-width forms) take two, combining marks
// none, every other character one.
#include <cstddef>
#include <string>

namespace hlx::cli {

std::size_t displayWidth(const std::string& text);

// The columns of one code point.
int codePointWidth(char32_t c);

}  // namespace hlx::cli
