#pragma once
// The return codes of the database information library: results of
// libHLX4WVC9.so calls, host messages and the statuses of the tools' host
// programs mapped to them. Every mapping ends by sounding the tune of the
// code it produces.
#include <cstddef>

namespace hlx::recl {

inline constexpr int kOk = 0;
inline constexpr int kNoMemory = 7;
inline constexpr int kNotFound = 10;
inline constexpr int kFailed = 24;
inline constexpr int kStillTooSmall = 26;
inline constexpr int kNothingListed = 27;
inline constexpr int kBadReply = 29;
inline constexpr int kHostMessage = 31;
inline constexpr int kCacheMissing = 45;
inline constexpr int kNoCacheNoHost = 45;

// The message area of a program or command run: big enough for the
// identifier and the data a mapping reads.
inline constexpr std::size_t kMessageAreaSize = 512;
inline constexpr std::size_t kMessageIdOffset = 12;
inline constexpr std::size_t kMessageDataOffset = 19;
void resetMessageArea(unsigned char* area);

// A libHLX4WVC9.so result (31: the program ended with a message).
int communicationCode(long long result);
// The first message of a message area; 12 when it holds none.
int messageCode(const unsigned char* area);
// communicationCode, and for 31 messageCode.
int runCode(long long result, const unsigned char* area);
// A status of the tools' host programs.
int statusCode(int status);
// The message a tool program ended with (status 3101): identifier and
// data as they stand in the host's request block, converted from `ccsid`
// and mapped as messageCode does. `id` (8 bytes, may be NULL) receives the
// identifier.
int requestMessageCode(const unsigned char* requestBlock, int ccsid, char* id = nullptr);

}  // namespace hlx::recl
