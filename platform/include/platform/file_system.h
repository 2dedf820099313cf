#pragma once
// File-system services with the system's Windows habits mapped to POSIX:
// "/" separates, names in another letter case are found, credential files are
// owner-only, and failures are reported with the Windows error code of the
// same meaning (see win_errors.h).
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_save.h"

namespace hlx::platform {

// a + "/" + b, without doubling a separator.
std::string joinPath(const std::string& a, const std::string& b);
std::string directoryOf(const std::string& path);   // "" when path has no "/"
std::string baseName(const std::string& path);      // the part after the last "/"

bool fileExists(const std::string& path);        // exists and is not a folder
bool directoryExists(const std::string& path);
bool pathExists(const std::string& path);

// Creates one folder (not its parents). True when it exists afterwards.
bool createDirectory(const std::string& path);
// Creates the folder and every missing parent. True when it exists afterwards.
bool createDirectories(const std::string& path);
// The folder `base`/`names`..., each of `names` matched ignoring letter case
// to a folder that is there (the first in name order when several match) and
// created when none is; `base` is created with its parents when missing. The
// path is returned even when a folder could not be created.
std::string ensureFolderPath(const std::string& base, const std::vector<std::string>& names);

// The path to use for `path`: itself when it exists; else, when its folder
// holds exactly one entry whose name equals the last component ignoring case,
// that entry (the first in name order if several match); else `path` as given.
// Only the last component is matched this way.
std::string resolveCaseInsensitive(const std::string& path);

// The part of `path` before its last component named `name` (compared
// ignoring letter case, whole components only), with its trailing "/"; nothing
// when no component is named so. "/opt/System/lib", "SYSTEM" -> "/opt/".
std::optional<std::string> beforeLastFolderNamed(const std::string& path, const std::string& name);

// One symbolic link met on the way to a file, and its owner.
struct LinkOnTheWay {
    std::string path;
    uid_t owner;
};

// The final target of a chain of symbolic links (a relative target read
// against its link's folder); `path` itself when it is no link or missing.
// Each link of the chain is appended to `links` when given. `err` is set to
// ELOOP after 40 links (the kernel's own limit); it is left as it is
// otherwise. The links are read by path: a link that another process changes
// meanwhile is read as it is then.
std::string followLinks(const std::string& path, int& err, std::vector<LinkOnTheWay>* links = nullptr);

// Sets mode 0600 on an existing file. Returns 0 or a Windows error code.
int makeOwnerOnly(const std::string& path);

// Last modification time in nanoseconds since the epoch, or nothing.
std::optional<std::int64_t> modificationTime(const std::string& path);

// The process's current directory, or nothing when it cannot be read (for
// example after it was removed).
std::optional<std::string> currentDirectory();

// Removes a file; true when it is gone afterwards.
bool removeFile(const std::string& path);

}  // namespace hlx::platform
