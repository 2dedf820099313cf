#include "platform/text_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>

#include "platform/win_errors.h"

namespace hlx::platform {

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";

// Splits `content` at "\n" (dropping a "\r" before it) into `lines`. A last
// line without a line end counts only when `includeUnfinished` is set.
void splitLines(const std::string& content, bool includeUnfinished, std::vector<std::string>& lines) {
    std::size_t start = 0;
    // "a\r\nb\n" gives "a" and "b", with no empty line after the last "\n" because start has then
    // reached the size. An empty line in the middle is kept.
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

FileRead readOpenFile(int fd) {
    FileRead result;
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            result.status = FileRead::kReadFailed;
            result.error = winErrorFromErrno(errno);
            break;
        }
        if (n == 0) break;
        result.content.append(chunk, static_cast<std::size_t>(n));
    }
    return result;
}

FileRead readFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        FileRead result;
        result.status = FileRead::kCannotOpen;
        result.error = winErrorFromErrno(errno);
        return result;
    }
    FileRead result = readOpenFile(fd);
    ::close(fd);
    return result;
}

std::optional<std::string> readWholeFile(const std::string& path) {
    FileRead read = readFile(path);
    if (read.status != FileRead::kComplete) return std::nullopt;
    // A member of a local object is not moved by a plain return, so without std::move the whole
    // content would be copied.
    return std::move(read.content);
}

std::optional<std::vector<std::string>> readTextLines(const std::string& path) {
    auto content = readWholeFile(path);
    if (!content) return std::nullopt;
    // Left in place, the mark would become part of the first line and spoil comparisons with it.
    if (content->starts_with(kUtf8ByteOrderMark)) content->erase(0, kUtf8ByteOrderMark.size());
    std::vector<std::string> lines;
    splitLines(*content, true, lines);
    return lines;
}

TextFileRead linesOf(FileRead read) {
    TextFileRead result;
    result.error = read.error;
    result.status = read.status == FileRead::kComplete     ? TextFileRead::kComplete
                    : read.status == FileRead::kCannotOpen ? TextFileRead::kCannotOpen
                                                           : TextFileRead::kReadFailed;
    splitLines(read.content, result.status == TextFileRead::kComplete, result.lines);
    read.content.assign(read.content.size(), '\0');
    return result;
}

TextFileRead readTextFile(const std::string& path) { return linesOf(readFile(path)); }

std::string asOneLine(const std::string& text) {
    std::string line = text;
    for (char& c : line) {
        const auto code = static_cast<unsigned char>(c);
        // Each control character becomes one space, so the length stays the same. Bytes from 0x80
        // up, as in UTF-8 text, pass unchanged.
        if (code < 0x20 || code == 0x7F) c = ' ';
    }
    return line;
}

int appendLine(const std::string& path, const std::string& line) {
    // O_APPEND moves to the current end for each write, so another process appending to the file
    // does not get its lines overwritten.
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
        // write may take only part of the data, so the loop goes on with the rest.
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // close can report a write error that was held back, but an earlier error is kept as the
    // cause.
    if (::close(fd) != 0 && result == 0) result = winErrorFromErrno(errno);
    return result;
}

}  // namespace hlx::platform
