#pragma once
// A message box of the string and dialog library HLX4LOG9, owned by the
// desktop: caption and text are strings of its string table.
#include <string>

namespace hlx {

// Shows the box with caption string `captionId` and text string `textId`,
// every "%s" in the text replaced by `replacement`. Without the library (or
// its entries) nothing is shown.
void showStringMessageBox(int captionId, int textId, const std::string& replacement);

// The text with every "%s" replaced.
std::string replaceEveryPercentS(const std::string& text, const std::string& replacement);

}  // namespace hlx
