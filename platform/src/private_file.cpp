#include "platform/private_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <vector>

#include "platform/file_save.h"
#include "platform/file_system.h"
#include "platform/win_errors.h"

namespace hlx::platform {

namespace {

constexpr unsigned kOwnerBits = 0600;

PrivateFileCheck refusal(PrivateFileRefusal why, const std::string& path, unsigned mode, uid_t owner) {
    return PrivateFileCheck{why, path, mode, owner};
}

// The checks of the file itself, on what fstat or stat found.
PrivateFileCheck checkFile(const std::string& path, const struct stat& st) {
    const unsigned mode = st.st_mode & 07777;
    if (!S_ISREG(st.st_mode)) return refusal(PrivateFileRefusal::kNotPlainFile, path, mode, st.st_uid);
    if (st.st_uid != ::geteuid()) return refusal(PrivateFileRefusal::kOtherOwner, path, mode, st.st_uid);
    if (mode & S_IWOTH) return refusal(PrivateFileRefusal::kOthersWritable, path, mode, st.st_uid);
    if (mode & S_IWGRP) return refusal(PrivateFileRefusal::kGroupWritable, path, mode, st.st_uid);
    return PrivateFileCheck{PrivateFileRefusal::kNone, path, mode, st.st_uid};
}

// The file at the end of the links from `path`, every link on the way the
// user's; `check` filled when a link is refused (or there are too many).
std::string trustedTarget(const std::string& path, PrivateFileCheck& check) {
    int err = 0;
    std::vector<LinkOnTheWay> links;
    const std::string target = followLinks(path, err, &links);
    for (const LinkOnTheWay& link : links)
        if (link.owner != ::geteuid()) {
            check = refusal(PrivateFileRefusal::kLinkOfOtherUser, link.path, 0777, link.owner);
            return target;
        }
    if (err != 0) check = refusal(PrivateFileRefusal::kTooManyLinks, path, 0, 0);
    return target;
}

FileRead cannotOpen(int error) {
    FileRead read;
    read.status = FileRead::kCannotOpen;
    read.error = error;
    return read;
}

}  // namespace

std::string octalMode(unsigned mode) {
    char text[16];
    std::snprintf(text, sizeof text, "%04o", mode);
    return text;
}

std::string refusalText(const PrivateFileCheck& check, const std::string& asked) {
    const std::string mode = " (mode " + octalMode(check.mode) + ")";
    const std::string owner = " (user ID " + std::to_string(check.owner) + ")";
    const bool same = check.path == asked;
    const std::string leadsTo = "it leads to " + check.path + ", which ";
    switch (check.refusal) {
        case PrivateFileRefusal::kNone: return "";
        case PrivateFileRefusal::kNotPlainFile: return (same ? "it " : leadsTo) + "is not a plain file";
        case PrivateFileRefusal::kOtherOwner: return (same ? "it " : leadsTo) + "belongs to another user" + owner;
        case PrivateFileRefusal::kGroupWritable:
            return (same ? "its group may write it" : leadsTo + "its group may write") + mode;
        case PrivateFileRefusal::kOthersWritable:
            return (same ? "every user may write it" : leadsTo + "every user may write") + mode;
        case PrivateFileRefusal::kLinkOfOtherUser:
            return "the symbolic link " + check.path + " on the way to it belongs to another user" + owner;
        case PrivateFileRefusal::kTooManyLinks: return "more than 40 symbolic links lead to it";
    }
    return "";
}

PrivateFileRead readPrivateFile(const std::string& path, bool narrow) {
    PrivateFileRead result;
    const std::string target = trustedTarget(path, result.check);
    if (result.check.refused()) {
        result.file = cannotOpen(kWinAccessDenied);
        return result;
    }
    // O_NOFOLLOW: a link put in the file's place since the links were
    // checked is not followed; O_NONBLOCK: a pipe there does not hold the open.
    const int fd = ::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        result.file = cannotOpen(winErrorFromErrno(errno));
        return result;
    }
    struct stat st{};
    if (::fstat(fd, &st) != 0) {
        result.file = cannotOpen(winErrorFromErrno(errno));
    } else if (result.check = checkFile(target, st); result.check.refused()) {
        result.file = cannotOpen(kWinAccessDenied);
    } else {
        if (narrow && (result.check.mode & ~kOwnerBits) != 0) {
            result.narrowedFrom = result.check.mode;
            result.narrowedTo = result.check.mode & kOwnerBits;
            if (::fchmod(fd, result.narrowedTo) != 0) result.narrowError = winErrorFromErrno(errno);
        }
        result.file = readOpenFile(fd);
    }
    ::close(fd);
    return result;
}

PrivateFileCheck checkPrivateFile(const std::string& path) {
    PrivateFileCheck check;
    const std::string target = trustedTarget(path, check);
    struct stat st{};
    if (check.refused() || ::stat(target.c_str(), &st) != 0) return check;
    return checkFile(target, st);
}

int copyPrivateFile(const std::string& from, const std::string& to, PrivateFileCheck& refused) {
    PrivateFileRead source = readPrivateFile(from, false);
    refused = source.check;
    if (source.file.status != FileRead::kComplete) return source.file.error;
    const int rc = writeFileAtomically(to, source.file.content, true);
    source.file.content.assign(source.file.content.size(), '\0');
    return rc;
}

}  // namespace hlx::platform
