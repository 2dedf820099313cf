/*
 * Puts a prompt or message box to an external program and turns its reply into a PromptAnswer.
 * askResponderProgram starts the program with one end of a socket pair as both standard input and
 * output, sends the text built by requestText, reads until end of file, reaps the child and only
 * then lets parseAnswer judge the reply. An empty result means there was no usable answer: the
 * dialogs then count as cancelled, while a message box goes on to the terminal.
 */
#include "responder_program.h"

#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

extern char** environ;

namespace hlx::log9 {

namespace {

constexpr std::size_t kMaxAnswer = 64 * 1024;

// One line of the request: line ends inside a value become blanks.
void addLine(std::string& request, const char* name, const char* value) {
    std::string text = value ? value : "";
    // The request is line based, so a value must not start a line of its own: "a\nb" is sent as "a
    // b".
    for (char& c : text)
        if (c == '\n' || c == '\r') c = ' ';
    request += name;
    request += '=';
    request += text;
    request += '\n';
}

std::string requestText(const Hlx4Log9Request& request) {
    std::string text;
    addLine(text, "DIALOG", std::to_string(request.dialog).c_str());
    if (request.dialog == HLX4LOG9_CHANGE_PASSWORD_DIALOG && request.change) {
        addLine(text, "LOCATION", request.change->remoteLocation);
        addLine(text, "USERID", request.change->userId);
        addLine(text, "KEEP", request.change->keep ? "1" : "0");
    } else if (request.dialog == HLX4LOG9_LOGON_DIALOG && request.logon) {
        // The prefilled password is not passed on; the program gets only the user ID and the field
        // that has the focus.
        const auto& logon = *request.logon;
        addLine(text, "LOCATION", logon.remoteLocation);
        addLine(text, "USERID", logon.userId);
        addLine(text, "TEXT", logon.text);
        addLine(text, "FOCUS", std::to_string(logon.focusField).c_str());
        if (logon.noticeTitle || logon.noticeText) {
            addLine(text, "NOTICE_TITLE", logon.noticeTitle);
            addLine(text, "NOTICE_TEXT", logon.noticeText);
        }
    } else {
        addLine(text, "TITLE", request.title);
        addLine(text, "TEXT", request.text);
        addLine(text, "STYLE", std::to_string(request.style).c_str());
    }
    return text;
}

bool sendAll(int fd, const std::string& data) {
    std::size_t done = 0;
    while (done < data.size()) {
        // MSG_NOSIGNAL turns a closed peer into an error return; without it SIGPIPE would by
        // default end the whole process.
        ssize_t n = ::send(fd, data.data() + done, data.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string receiveAll(int fd) {
    std::string data;
    char buffer[4096];
    // The limit is tested before each read, so the result can exceed it by up to one buffer less a
    // byte. A read error ends the data just as end of file does.
    while (data.size() < kMaxAnswer) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        data.append(buffer, static_cast<std::size_t>(n));
    }
    return data;
}

// A final line end adds no empty line, but empty lines in between are kept: "OK\r\nKEEP=1\n" gives
// "OK" and "KEEP=1".
std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        auto end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

// The value of the line NAME=value, or nothing.
std::optional<std::string> valueOf(const std::string& line, const std::string& name) {
    if (line.rfind(name + "=", 0) != 0) return std::nullopt;
    return line.substr(name.size() + 1);
}

// The first line must match a verdict of this dialog exactly, case included; YES to a logon prompt
// is no answer. The lines after it may come in any order: unknown names are skipped, a repeated
// name takes its last value and a missing one stays empty.
std::optional<PromptAnswer> parseAnswer(const std::string& text, int dialog) {
    auto lines = splitLines(text);
    if (lines.empty()) return std::nullopt;
    PromptAnswer answer;
    const std::string& verdict = lines[0];
    if (dialog == HLX4LOG9_CHANGE_PASSWORD_DIALOG) {
        answer.result = HLX4LOG9_CHANGE_CANCEL;
        if (verdict == "CANCEL") return answer;
        if (verdict != "OK") return std::nullopt;
        answer.result = HLX4LOG9_CHANGE_OK;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            if (auto v = valueOf(lines[i], "NEWPASSWORD")) answer.userId = *v;
            if (auto v = valueOf(lines[i], "REPEAT")) answer.password = *v;
            // Only "1" ticks the box; any other value, or no KEEP line, leaves it clear.
            if (auto v = valueOf(lines[i], "KEEP")) answer.keep = *v == "1";
        }
        // The answer holds its own copies by now. verdict refers to lines[0], so it is overwritten
        // too and must not be read after this.
        for (auto& line : lines) line.assign(line.size(), '\0');
        return answer;
    }
    if (dialog == HLX4LOG9_LOGON_DIALOG) {
        // A new PromptAnswer already carries 2, the logon prompt's Cancel.
        if (verdict == "CANCEL") return answer;
        if (verdict != "OK") return std::nullopt;
        answer.result = HLX4LOG9_OK;
        for (std::size_t i = 1; i < lines.size(); ++i) {
            if (lines[i].rfind("USERID=", 0) == 0) answer.userId = lines[i].substr(7);
            if (lines[i].rfind("PASSWORD=", 0) == 0) answer.password = lines[i].substr(9);
        }
        for (auto& line : lines) line.assign(line.size(), '\0');
        return answer;
    }
    // The style is not checked here: OK to a yes/no question is accepted, and HLX4LOG9_MessageBox
    // later turns it into IDNO.
    if (verdict == "OK") answer.result = HLX4LOG9_IDOK;
    else if (verdict == "YES") answer.result = HLX4LOG9_IDYES;
    else if (verdict == "NO") answer.result = HLX4LOG9_IDNO;
    else if (verdict == "CANCEL") answer.result = HLX4LOG9_IDCANCEL;
    else return std::nullopt;
    return answer;
}

}  // namespace

std::optional<PromptAnswer> askResponderProgram(const std::string& program, const Hlx4Log9Request& request) {
    if (program.empty()) return std::nullopt;
    const char* modeName = request.dialog == HLX4LOG9_LOGON_DIALOG             ? "logon"
                           : request.dialog == HLX4LOG9_CHANGE_PASSWORD_DIALOG ? "password"
                                                                               : "message";
    int sockets[2];
    // Close-on-exec keeps both original descriptors out of the child; the duplicates made on 0 and
    // 1 do not inherit the flag and stay open there.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, sockets) != 0) return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, sockets[1], 0);
    posix_spawn_file_actions_adddup2(&actions, sockets[1], 1);
    std::string programCopy = program;
    std::string mode = modeName;
    char* argv[] = {programCopy.data(), mode.data(), nullptr};
    pid_t pid = 0;
    int rc = ::posix_spawn(&pid, programCopy.c_str(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(sockets[1]);
    if (rc != 0) {
        ::close(sockets[0]);
        return std::nullopt;
    }
    // A failed send is not fatal, since a program may answer without reading its request. Shutting
    // down only the sending side gives the program its end of file and leaves the reply readable.
    sendAll(sockets[0], requestText(request));
    ::shutdown(sockets[0], SHUT_WR);
    // Read before waiting: a child blocked on a full socket would never exit, and waitpid would
    // never return.
    std::string reply = receiveAll(sockets[0]);
    ::close(sockets[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    std::optional<PromptAnswer> answer;
    // A reply counts only after a normal exit with status 0, however complete it looks.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) answer = parseAnswer(reply, request.dialog);
    reply.assign(reply.size(), '\0');
    return answer;
}

}  // namespace hlx::log9
