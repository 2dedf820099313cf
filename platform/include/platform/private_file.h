#pragma once
// Files that hold a user's credentials (the logon file). As libpq ignores a
// .pgpass that others can read, such a file is used only when no one but its
// owner can change it:
//   - it is a plain file of this process's user (effective user ID) that
//     neither its group nor others may write;
//   - every symbolic link on the way to it belongs to the user too (a link of
//     the user to a file that passes is followed; a link is never changed in
//     place, only replaced by someone who may write its folder).
// The file is checked on the descriptor it is read through (fstat), never by
// a path check before the open, so that what was checked is what is read.
// A file that passes but that others may read (0644, 0640) is read, and its
// mode narrowed to the owner's bits (mode & 0600).
#include <sys/types.h>

#include <string>

#include "platform/text_file.h"

namespace hlx::platform {

// Why a file is not trusted with credentials.
enum class PrivateFileRefusal {
    kNone,
    kNotPlainFile,     // a folder, a device, a pipe or a socket
    kOtherOwner,       // the file belongs to another user
    kGroupWritable,    // its group may write it
    kOthersWritable,   // every user may write it
    kLinkOfOtherUser,  // a symbolic link on the way belongs to another user
    kTooManyLinks,     // more than 40 links on the way
};

struct PrivateFileCheck {
    PrivateFileRefusal refusal = PrivateFileRefusal::kNone;
    std::string path;  // the file, or the link, refused
    unsigned mode = 0;  // its permission bits
    uid_t owner = 0;    // its owner

    bool refused() const { return refusal != PrivateFileRefusal::kNone; }
};

// A mode as four octal digits: "0644".
std::string octalMode(unsigned mode);

// The refusal of `asked` in words for a log line, e.g. "its group may write
// it (mode 0620)", naming the file when it is another (the end of a link):
// "it leads to /x/y, which every user may write (mode 0606)"; "" for kNone.
std::string refusalText(const PrivateFileCheck& check, const std::string& asked);

struct PrivateFileRead {
    // As readFile. A refused file is kCannotOpen with kWinAccessDenied (and
    // `check` says why); nothing of it was read.
    FileRead file;
    PrivateFileCheck check;
    // The mode before and after it was narrowed (narrowedFrom 0: not
    // narrowed), and the Windows error code when the narrowing failed (the
    // file is read all the same: no one else could have changed it).
    unsigned narrowedFrom = 0;
    unsigned narrowedTo = 0;
    int narrowError = 0;
};

// Reads the credentials file `path` when it passes the checks above; with
// `narrow`, a file that others may read is narrowed to the owner's bits.
PrivateFileRead readPrivateFile(const std::string& path, bool narrow = true);

// The checks of readPrivateFile without reading, for a save that would write
// `path`: no refusal when nothing is there. By path (lstat, stat): a save
// replaces the file, it does not read it.
PrivateFileCheck checkPrivateFile(const std::string& path);

// Copies the credentials file `from` to `to` (as copyFile, owner-only; the
// mode of `from` is left as it is) when `from` passes the checks; else copies
// nothing, fills `refused` and returns kWinAccessDenied. Returns 0 or a
// Windows error code.
int copyPrivateFile(const std::string& from, const std::string& to, PrivateFileCheck& refused);

}  // namespace hlx::platform
