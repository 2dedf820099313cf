#pragma once
// Message boxes and strings of the string and dialog library HLX4LOG9,
// owned by the desktop.
#include <string>

namespace hlx {

// Message box styles and answers (the values of HLX4LOG9 and Windows).
inline constexpr int kMessageBoxOk = 0;
inline constexpr int kMessageBoxYesNo = 4;
inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

// String `id` of the library's string table; "" without the library or the
// string.
std::string log9String(int id);

// Shows a box with caption string `captionId` and `text`; returns the
// answer. Without the library (or its entries) nothing is shown and the
// answer is that of an absent user: no to a question, OK to a notice.
int showMessageBox(int captionId, const std::string& text, int style);

// Shows the box with caption string `captionId` and text string `textId`,
// every "%s" in the text replaced by `replacement`.
void showStringMessageBox(int captionId, int textId, const std::string& replacement);

// The text with every "%s" replaced.
std::string replaceEveryPercentS(const std::string& text, const std::string& replacement);

}  // namespace hlx
