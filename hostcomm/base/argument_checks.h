#pragma once
// Arguments of the exported functions that no operation can take are refused
// before anything is sent: the reason goes to the error log (the exception's
// own entry names only its class and place), and the invalid-parameter
// exception makes the function return its "any other failure" code (3).
#include <string>

namespace hlx {

// Logs `why` and raises the invalid-parameter exception.
[[noreturn]] void refuseArgument(const std::string& why);

// At most this much of a refused value is quoted in the log.
inline constexpr std::size_t kQuotedPrefix = 40;
// `value` for a message: as it is when short, else its first kQuotedPrefix
// bytes and how long it was.
std::string quotedPrefix(const std::string& value);

// A remote location name: 1 to 255 characters (a host name of the hosts
// table or the system resolver, an SNA partner), none of them a blank or a
// control character. Refuses any other.
inline constexpr std::size_t kLongestRemoteLocation = 255;
void requireRemoteLocation(const std::string& name);

}  // namespace hlx
