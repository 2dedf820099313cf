#pragma once
// The message file of the message text class (amessage_text.h): its lines
// read into texts by number, and a text's substitution marks filled in.
#include <map>
#include <string>
#include <vector>

namespace hlx::styl {

using MessageMap = std::map<int, std::string>;

// The messages of a file's lines: a line "NUMBER TEXT" (1 to 9 digits, one
// blank) gives NUMBER its TEXT, the first such line of a number counting;
// empty lines, "#" comments and every other line are passed over.
MessageMap parseMessageLines(const std::vector<std::string>& lines);

// `pattern` with %1..%9 replaced by the substitution texts and "%%" by "%";
// any other "%" stays as it is.
std::string substituteTexts(const std::string& pattern, const std::string (&substitutions)[9]);

}  // namespace hlx::styl
