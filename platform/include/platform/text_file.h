#pragma once
// Text files: written with "\n"; readers accept "\r\n" too. Lines are never
// split or cut, whatever their length. A failed read is never taken for the
// end of the file.
#include <optional>
#include <string>
#include <vector>

namespace hlx::platform {

// The bytes of a file read to its end, or as far as it could be read.
struct FileRead {
    enum Status { kComplete, kCannotOpen, kReadFailed };
    Status status = kComplete;
    int error = 0;        // Windows error code of the failure
    std::string content;  // on kReadFailed, the bytes read before it
};
FileRead readFile(const std::string& path);
// The rest of the file open on `fd` (which stays open).
FileRead readOpenFile(int fd);

// All lines of the file, without line ends (a UTF-8 byte order mark at its
// start dropped); nothing when it cannot be opened or read to its end.
std::optional<std::vector<std::string>> readTextLines(const std::string& path);

// The whole file as bytes; nothing when it cannot be opened or read.
std::optional<std::string> readWholeFile(const std::string& path);

// The lines of a file read to its end, or as far as it could be read.
struct TextFileRead {
    enum Status { kComplete, kCannotOpen, kReadFailed };
    Status status = kComplete;
    int error = 0;                   // Windows error code of the failure
    std::vector<std::string> lines;  // without line ends; on kReadFailed, those read before it
};

// Reads a text file line by line, whatever the lines' length; the open and the
// read failures are told apart.
TextFileRead readTextFile(const std::string& path);
// The lines of bytes read from a file (the bytes are wiped: they may be
// credentials).
TextFileRead linesOf(FileRead read);

// `text` as one line of plain text: every control character (C0 and DEL) -
// a line break, a tab, the escape of a terminal sequence - becomes a blank.
std::string asOneLine(const std::string& text);

// Appends one line ("\n" added) in a single write to a file opened and closed
// around it, so that lines of several processes never interleave. The file is
// created when missing (mode 0644, less the umask). Returns 0 or a Windows
// error code.
int appendLine(const std::string& path, const std::string& line);

}  // namespace hlx::platform
