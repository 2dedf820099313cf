#include "platform/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <sstream>

#include "platform/win_errors.h"

namespace hlx::platform {

std::optional<std::string> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    if (in.bad()) return std::nullopt;
    return out.str();
}

std::optional<std::vector<std::string>> readTextLines(const std::string& path) {
    auto content = readWholeFile(path);
    if (!content) return std::nullopt;
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < content->size()) {
        std::size_t end = content->find('\n', start);
        if (end == std::string::npos) end = content->size();
        std::string line = content->substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
    return lines;
}

namespace {

// Splits `content` at "\n" (dropping a "\r" before it) into `lines`. A last
// line without a line end counts only when `includeUnfinished` is set.
void splitLines(const std::string& content, bool includeUnfinished, std::vector<std::string>& lines) {
    std::size_t start = 0;
    while (start < content.size()) {
        std::size_t end = content.find('\n', start);
        if (end == std::string::npos) {
            if (!includeUnfinished) return;
            end = content.size();
        }
        std::string line = content.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
        start = end + 1;
    }
}

}  // namespace

TextFileRead readTextFile(const std::string& path) {
    TextFileRead result;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        result.status = TextFileRead::kCannotOpen;
        result.error = winErrorFromErrno(errno);
        return result;
    }
    std::string content;
    char chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            result.status = TextFileRead::kReadFailed;
            result.error = winErrorFromErrno(errno);
            break;
        }
        if (n == 0) break;
        content.append(chunk, static_cast<std::size_t>(n));
    }
    ::close(fd);
    splitLines(content, result.status == TextFileRead::kComplete, result.lines);
    return result;
}

int appendLine(const std::string& path, const std::string& line) {
    int fd = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return winErrorFromErrno(errno);
    std::string data = line + "\n";
    const char* p = data.data();
    std::size_t left = data.size();
    int result = 0;
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            result = winErrorFromErrno(errno);
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (::close(fd) != 0 && result == 0) result = winErrorFromErrno(errno);
    return result;
}

}  // namespace hlx::platform
