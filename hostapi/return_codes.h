#pragma once
// The library's one return-code space: failures of libHLX4WVC9.so calls,
// host message identifiers and Windows file errors mapped to it. Both host
// mappings end by sounding the tune of the code they produce.
#include <string>

namespace hlx::hapi {

inline constexpr int kOk = 0;
inline constexpr int kFailed = 3;
inline constexpr int kNoMemory = 7;
inline constexpr int kUnknownFormat = 9;
inline constexpr int kNotFound = 10;
inline constexpr int kNotResolved = 19;
inline constexpr int kHostMessage = 31;
inline constexpr int kAlreadyListed = 32;
inline constexpr int kCacheTooLarge = 44;
inline constexpr int kCacheMissing = 45;
inline constexpr int kCacheNotWritten = 46;
inline constexpr int kBadName = 1123;

// The return code of a libHLX4WVC9.so result (31: the program ended with a
// message; see messageCode).
int setApiRC(long long result);
// The return code of a host message identifier (its first 7 characters).
int setMsgRC(const std::string& messageId);
// setApiRC, and for 31 the code of the first message in the message area
// (12 when the area holds none).
int apiOrMessageCode(long long result, const unsigned char* messageArea);
// The return code of a Windows file error.
int setDosRC(int windowsError);

// Whether a code means that the host job is gone (its product libraries
// must be added again).
bool meansJobEnded(int code);

}  // namespace hlx::hapi
