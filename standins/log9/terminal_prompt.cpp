/*
 * Puts the logon, password change and message questions to the user on the controlling terminal.
 * Every ask function opens a Terminal of its own, returns nothing when that fails, and otherwise
 * writes its labels, reads whole lines and turns them into a PromptAnswer with a result code. The
 * terminal is closed again when the function returns. Input that ends early becomes a cancel, or a
 * No in a yes/no message, so a caller can tell "no terminal" from "the user gave up".
 */
#include "terminal_prompt.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

namespace hlx::log9 {

namespace {

// Longer lines are read to their end but kept only this far.
constexpr std::size_t kMaxLine = 1024;

class Terminal {
public:
    Terminal() {
        const char* setting = std::getenv("HLX_PROMPT_TERMINAL");
        // Only the exact text "0" turns the terminal off; an empty value still opens it. fd_ then
        // stays -1 and available() is false.
        if (setting && std::strcmp(setting, "0") == 0) return;
        // Opening /dev/tty reaches the user even when standard input and output are redirected.
        // O_CLOEXEC keeps the descriptor out of programs the process executes.
        fd_ = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    ~Terminal() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor a second time.
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;

    bool available() const { return fd_ >= 0; }

    void write(const std::string& text) const {
        std::size_t done = 0;
        while (done < text.size()) {
            ssize_t n = ::write(fd_, text.data() + done, text.size() - done);
            if (n < 0 && errno == EINTR) continue;
            // Any other failure drops the rest of the text silently; the callers go on to read.
            if (n <= 0) return;
            done += static_cast<std::size_t>(n);
        }
    }

    // Shows the label, then reads one line without its line end; nothing at
    // end of input before any character. Echo is off before the label shows,
    // so nothing typed after it is echoed.
    std::optional<std::string> readLine(const std::string& label, bool echo) const {
        termios saved{};
        // True only when the settings could be read, so the restore at the end can't apply the
        // zeroed structure.
        const bool hide = !echo && ::tcgetattr(fd_, &saved) == 0;
        if (hide) {
            termios quiet = saved;
            quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
            // Enter still echoes as a line break, so the next label starts on a new line.
            quiet.c_lflag |= ECHONL;
            ::tcsetattr(fd_, TCSANOW, &quiet);
        }
        write(label);
        std::string line;
        // Tells a bare Enter (an empty line) from end of input (no line).
        bool any = false;
        for (;;) {
            char c;
            // One byte at a time, so nothing after the line end is taken from the next question.
            ssize_t n = ::read(fd_, &c, 1);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            any = true;
            if (c == '\n') break;
            // Characters past the limit are still consumed; left unread, they would answer the
            // next question.
            if (line.size() < kMaxLine) line.push_back(c);
        }
        if (hide) {
            ::tcsetattr(fd_, TCSANOW, &saved);
        }
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!any) return std::nullopt;
        return line;
    }

private:
    int fd_ = -1;
};

// Building a std::string from a null pointer is undefined, so null becomes empty here.
std::string orEmpty(const char* text) { return text ? text : ""; }

// Asks one field; false when input ended.
bool askField(const Terminal& terminal, bool isPassword, const std::string& prefill, std::string& value) {
    std::string label = isPassword ? "Password" : "User ID";
    // With "ANNA" prefilled the label reads "User ID [ANNA]: "; a prefilled password shows only
    // "[keep]".
    if (!prefill.empty()) label += isPassword ? " [keep]" : " [" + prefill + "]";
    auto line = terminal.readLine(label + ": ", !isPassword);
    if (!line) return false;
    value = line->empty() ? prefill : *line;
    line->assign(line->size(), '\0');
    return true;
}

}  // namespace

std::optional<PromptAnswer> askTerminalLogon(const Hlx4Log9LogonPrompt& prompt) {
    Terminal terminal;
    if (!terminal.available()) return std::nullopt;
    PromptAnswer answer;
    if (prompt.noticeTitle || prompt.noticeText)
        terminal.write(orEmpty(prompt.noticeTitle) + ": " + orEmpty(prompt.noticeText) + "\n");
    terminal.write("Logon to remote location " + orEmpty(prompt.remoteLocation) + "\n");
    const bool passwordFirst = prompt.focusField == HLX4LOG9_PASSWORD_FIELD;
    bool complete = true;
    for (int step = 0; step < 2 && complete; ++step) {
        // With the password focused, step 0 gives true == true (password) and step 1 false == true
        // (user ID). Otherwise step 0 gives true == false (user ID) and step 1 false == false
        // (password).
        const bool isPassword = (step == 0) == passwordFirst;
        complete = isPassword ? askField(terminal, true, orEmpty(prompt.password), answer.password)
                              : askField(terminal, false, orEmpty(prompt.userId), answer.userId);
    }
    if (!complete) {
        terminal.write("\nLogon cancelled.\n");
        // The first field may already be filled when the second question ends the input, so a
        // cancelled answer gives neither back.
        answer.userId.clear();
        answer.password.assign(answer.password.size(), '\0');
        answer.result = HLX4LOG9_CANCEL;
        return answer;
    }
    answer.result = HLX4LOG9_OK;
    return answer;
}

std::optional<PromptAnswer> askTerminalChangePassword(const Hlx4Log9ChangePassword& dialog) {
    Terminal terminal;
    if (!terminal.available()) return std::nullopt;
    PromptAnswer answer;
    // Preset so that each early return below is a cancel; only three completed answers reach OK.
    answer.result = HLX4LOG9_CHANGE_CANCEL;
    terminal.write("Change the password of user " + orEmpty(dialog.userId) + " at " + orEmpty(dialog.remoteLocation) +
                   "\n");
    auto newPassword = terminal.readLine("New password: ", false);
    if (!newPassword) return answer;
    // In this dialog's answer userId carries the new password and password its repetition, both as
    // typed and not compared here.
    answer.userId = std::move(*newPassword);
    auto repeated = terminal.readLine("New password again: ", false);
    if (!repeated) return answer;
    answer.password = std::move(*repeated);
    auto keep = terminal.readLine(dialog.keep ? "Keep it in the logon file? [Y/n] " : "Keep it in the logon file? [y/N] ",
                                  true);
    if (!keep) return answer;
    // Enter takes the dialog's default; otherwise the first character alone decides, so "yes"
    // keeps and "ok" does not.
    answer.keep = keep->empty() ? dialog.keep != 0 : (keep->front() == 'y' || keep->front() == 'Y');
    answer.result = HLX4LOG9_CHANGE_OK;
    return answer;
}

std::optional<PromptAnswer> askTerminalMessage(const char* title, const char* text, int style) {
    Terminal terminal;
    if (!terminal.available()) return std::nullopt;
    terminal.write(orEmpty(title) + ": " + orEmpty(text) + "\n");
    PromptAnswer answer;
    // Other styles are only shown and count as confirmed at once, without waiting for a key.
    if (style != HLX4LOG9_MB_YESNO) {
        answer.result = HLX4LOG9_IDOK;
        return answer;
    }
    auto line = terminal.readLine("[y/N] ", true);
    // End of input, a bare Enter and anything not starting with y or Y count as No.
    answer.result = line && !line->empty() && (line->front() == 'y' || line->front() == 'Y') ? HLX4LOG9_IDYES
                                                                                           : HLX4LOG9_IDNO;
    return answer;
}

}  // namespace hlx::log9
