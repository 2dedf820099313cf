#pragma once
// Windows error codes of file failures, mapped from errno by meaning.
namespace hlx::platform {

enum WinError : int {
    kWinSuccess = 0,
    kWinFileNotFound = 2,
    kWinPathNotFound = 3,
    kWinTooManyOpenFiles = 4,
    kWinAccessDenied = 5,
    kWinNotEnoughMemory = 8,
    kWinWriteProtect = 19,
    kWinSharingViolation = 32,
    kWinFileExists = 80,
    kWinInvalidParameter = 87,
    kWinDiskFull = 112,
    kWinInvalidName = 123,
    kWinDirNotEmpty = 145,
    kWinAlreadyExists = 183,
    kWinFilenameTooLong = 206,
    kWinGeneralFailure = 31,
};

int winErrorFromErrno(int err);

}  // namespace hlx::platform
