// The exported functions: each request goes to the registered responder, the
// responder program, the terminal, or gets the answer of an absent user.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "hlx4log9.h"
#include "responder_program.h"
#include "string_table.h"
#include "terminal_prompt.h"

namespace hlx::log9 {
namespace {

// The caption of the run-time's message boxes.
constexpr int kCaptionString = 5653;
// A dialog answered with two different entries this often gives up.
constexpr int kMostMismatches = 10;

// Keeps the first `characters` UTF-8 characters of `text` (a continuation
// byte counts with the character it continues).
void cutToCharacters(std::string& text, std::size_t characters) {
    std::size_t count = 0;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) == 0x80) continue;
        if (count++ == characters) {
            text.resize(at);
            return;
        }
    }
}

struct Responder {
    Hlx4Log9Responder callback = nullptr;
    void* context = nullptr;
};

Responder& responder() {
    static Responder installed;
    return installed;
}

std::string responderProgram() {
    const char* program = std::getenv("HLX_PROMPT_RESPONDER");
    return program ? program : "";
}

// Copies NUL-terminated, cut to size - 1.
void copyOut(const std::string& value, char* buffer, int size) {
    if (!buffer || size <= 0) return;
    const auto n = std::min(value.size(), static_cast<std::size_t>(size - 1));
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
}

std::optional<PromptAnswer> askCallback(const Hlx4Log9Request& request) {
    const Responder& installed = responder();
    if (!installed.callback) return std::nullopt;
    PromptAnswer answer;
    if (request.dialog != HLX4LOG9_LOGON_DIALOG && request.dialog != HLX4LOG9_CHANGE_PASSWORD_DIALOG) {
        answer.result = installed.callback(installed.context, &request, nullptr, 0, nullptr, 0);
        return answer;
    }
    const bool change = request.dialog == HLX4LOG9_CHANGE_PASSWORD_DIALOG;
    const int cancel = change ? static_cast<int>(HLX4LOG9_CHANGE_CANCEL) : static_cast<int>(HLX4LOG9_CANCEL);
    constexpr int kSize = HLX4LOG9_FIELD_MAX + 1;
    std::vector<char> userId(kSize, '\0'), password(kSize, '\0');
    answer.result = installed.callback(installed.context, &request, userId.data(), kSize, password.data(), kSize);
    userId.back() = password.back() = '\0';
    if (answer.result != cancel) {
        answer.result = change ? static_cast<int>(HLX4LOG9_CHANGE_OK) : static_cast<int>(HLX4LOG9_OK);
        answer.userId = userId.data();
        answer.password = password.data();
        if (change) answer.keep = request.change->keep != 0;
    } else {
        answer.result = cancel;
    }
    std::fill(userId.begin(), userId.end(), '\0');
    std::fill(password.begin(), password.end(), '\0');
    return answer;
}

// A dialog's answer from the callback, else the responder program (one that
// fails cancels the dialog), else `askTerminal`.
template <typename AskTerminal>
std::optional<PromptAnswer> askDialog(const Hlx4Log9Request& request, AskTerminal&& askTerminal) {
    std::optional<PromptAnswer> answer = askCallback(request);
    if (answer) return answer;
    if (!responderProgram().empty()) {
        answer = askResponderProgram(responderProgram(), request);
        return answer ? std::move(answer) : PromptAnswer{};
    }
    return askTerminal();
}

}  // namespace
}  // namespace hlx::log9

using namespace hlx::log9;

extern "C" {

HLX4LOG9_API void HLX4LOG9_SetResponder(Hlx4Log9Responder callback, void* context) {
    responder() = {callback, callback ? context : nullptr};
}

HLX4LOG9_API int HLX4LOG9_LogonPrompt(const Hlx4Log9LogonPrompt* prompt, char* userId, int userIdSize,
                                      char* password, int passwordSize) {
    if (!prompt) return HLX4LOG9_CANCEL;
    if (prompt->noticeTitle || prompt->noticeText) {
        // The notice is a message box owned by the prompt; a responder sees it
        // as a request of its own before the prompt.
        if (responder().callback || !responderProgram().empty())
            HLX4LOG9_MessageBox(prompt->noticeTitle, prompt->noticeText, HLX4LOG9_MB_OK);
    }
    Hlx4Log9Request request{HLX4LOG9_LOGON_DIALOG, prompt, nullptr, nullptr, 0, nullptr};
    std::optional<PromptAnswer> answer = askDialog(request, [&] { return askTerminalLogon(*prompt); });
    if (!answer || answer->result == HLX4LOG9_CANCEL) return HLX4LOG9_CANCEL;
    copyOut(answer->userId, userId, userIdSize);
    copyOut(answer->password, password, passwordSize);
    return HLX4LOG9_OK;
}

HLX4LOG9_API int HLX4LOG9_ChangePasswordDialog(const Hlx4Log9ChangePassword* dialog, char* newPassword,
                                               int newPasswordSize, int* keep) {
    if (!dialog) return HLX4LOG9_CHANGE_CANCEL;
    for (int round = 0; round < kMostMismatches; ++round) {
        Hlx4Log9ChangePassword asked = *dialog;
        Hlx4Log9Request request{HLX4LOG9_CHANGE_PASSWORD_DIALOG, nullptr, nullptr, nullptr, 0, &asked};
        std::optional<PromptAnswer> answer = askDialog(request, [&] { return askTerminalChangePassword(*dialog); });
        if (!answer || answer->result != HLX4LOG9_CHANGE_OK) return HLX4LOG9_CHANGE_CANCEL;
        // The entry fields take no more than their limit.
        cutToCharacters(answer->userId, HLX4LOG9_NEW_PASSWORD_MAX);
        cutToCharacters(answer->password, HLX4LOG9_NEW_PASSWORD_MAX);
        if (answer->userId == answer->password) {
            copyOut(answer->userId, newPassword, newPasswordSize);
            if (keep) *keep = answer->keep ? 1 : 0;
            return HLX4LOG9_CHANGE_OK;
        }
        HLX4LOG9_MessageBox(findString(kCaptionString), findString(HLX4LOG9_PASSWORDS_DIFFER_STRING), HLX4LOG9_MB_OK);
    }
    return HLX4LOG9_CHANGE_CANCEL;
}

HLX4LOG9_API int HLX4LOG9_MessageBox(const char* title, const char* text, int style) {
    Hlx4Log9Request request{0, nullptr, title, text, style, nullptr};
    std::optional<PromptAnswer> answer = askCallback(request);
    if (!answer && !responderProgram().empty()) answer = askResponderProgram(responderProgram(), request);
    if (!answer) answer = askTerminalMessage(title, text, style);
    // Nobody to ask: a question is answered no, a notice acknowledged.
    if (!answer) return style == HLX4LOG9_MB_YESNO ? HLX4LOG9_IDNO : HLX4LOG9_IDOK;
    if (style == HLX4LOG9_MB_YESNO && answer->result != HLX4LOG9_IDYES) return HLX4LOG9_IDNO;
    if (style != HLX4LOG9_MB_YESNO) return HLX4LOG9_IDOK;
    return answer->result;
}

HLX4LOG9_API int HLX4LOG9_LoadString(int id, char* buffer, int bufferSize) {
    const char* text = findString(id);
    if (!text) {
        copyOut("", buffer, bufferSize);
        return 0;
    }
    copyOut(text, buffer, bufferSize);
    return static_cast<int>(std::strlen(text));
}

}  // extern "C"
