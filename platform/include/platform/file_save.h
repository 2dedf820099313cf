#pragma once
// Saving and copying a user's file so that it is never lost, never left
// half-written and never exposed:
//   - a symbolic link is followed: the content goes to the link's final
//     target, in the target's folder, and the link stays a link;
//   - the content goes to a new file ".NAME.XXXXXX" in the target's folder
//     (locked while it is written) that replaces the target only when it is
//     complete and on disk; new files of earlier saves that a crash left
//     behind (no process holds their lock) are removed by the next successful
//     save of the same file;
//   - saveFile only: where the folder forbids a new file but the target may be
//     written, the target is rewritten in place, its old content kept (in
//     memory and as a copy in the temporary folder) until the new content is
//     written and on disk, and written back when the write fails.
// Owner-only files end with mode 0600; others keep the mode of the file they
// replace (a new one gets 0666 less the umask). Every function returns 0 or
// the Windows error code of the failure (win_errors.h); after a failure the
// target is as it was.
#include <sys/types.h>

#include <string>

namespace hlx::platform {

// Writes `content` as the file `path` through a new file that replaces it.
int writeFileAtomically(const std::string& path, const std::string& content, bool ownerOnly);

// Writes `content` as the file `path` through a new file renamed over the
// name itself: whatever stands at `path` - a symbolic link too - is
// replaced, never followed or written through. For files this system makes
// under names of its own choosing (window definitions). A new file gets 0666
// less the umask.
int replaceFile(const std::string& path, const std::string& content);

// writeFileAtomically, else (the folder forbids new files) the careful
// rewrite in place of an existing target.
int saveFile(const std::string& path, const std::string& content, bool ownerOnly);

// A new file ".NAME.XXXXXX" beside `target` for content that is to replace
// it: created exclusively (never through a link), with `mode` less the
// umask, and locked while its descriptor is open, so that no save takes it
// for one a crash left behind. The descriptor (read-write) and its `name`,
// or -1 and errno.
int createReplacementFile(const std::string& target, mode_t mode, std::string& name);

// Copies `from` to `to` through a new file that is put in place only when the
// whole source was read and written; a failed copy leaves nothing at `to`.
// Without ownerOnly the copy gets the source's mode.
int copyFile(const std::string& from, const std::string& to, bool ownerOnly = false);

}  // namespace hlx::platform
