#pragma once
// The logon prompt and message boxes on the controlling terminal (/dev/tty).
// Prompting there is turned off with HLX_PROMPT_TERMINAL=0.
#include <optional>

#include "hlx4log9.h"
#include "prompt_answer.h"

namespace hlx::log9 {

// The terminal's answer; nothing when the process has no terminal to ask.
// The focused field is asked first; Enter keeps a prefilled value; end of
// input (Ctrl-D) cancels. The password is read without echo.
std::optional<PromptAnswer> askTerminalLogon(const Hlx4Log9LogonPrompt& prompt);
std::optional<PromptAnswer> askTerminalMessage(const char* title, const char* text, int style);
// The password change dialog: the new password twice (without echo), then
// whether to keep it; end of input cancels.
std::optional<PromptAnswer> askTerminalChangePassword(const Hlx4Log9ChangePassword& dialog);

}  // namespace hlx::log9
