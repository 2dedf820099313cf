/*
 * Translates errno values into Windows error codes, joining several where one Windows code covers
 * them and giving a general failure for the rest, so an unlisted error does not pass as success.
 */
#include "platform/win_errors.h"

#include <cerrno>

namespace hlx::platform {

int winErrorFromErrno(int err) {
    switch (err) {
        case 0: return kWinSuccess;
        // ENOENT also arises when a folder on the way is missing, so that case gives
        // file-not-found too; path-not-found needs a component that is not a folder.
        case ENOENT: return kWinFileNotFound;
        case ENOTDIR: return kWinPathNotFound;
        case EMFILE:
        case ENFILE: return kWinTooManyOpenFiles;
        case EACCES:
        case EPERM:
        case EISDIR: return kWinAccessDenied;
        case ENOMEM: return kWinNotEnoughMemory;
        case EROFS: return kWinWriteProtect;
        case EBUSY:
        case ETXTBSY: return kWinSharingViolation;
        case EEXIST: return kWinAlreadyExists;
        case EINVAL: return kWinInvalidParameter;
        case ENOSPC:
        case EDQUOT: return kWinDiskFull;
        case ENAMETOOLONG: return kWinFilenameTooLong;
        case ENOTEMPTY: return kWinDirNotEmpty;
        default: return kWinGeneralFailure;
    }
}

}  // namespace hlx::platform
