#pragma once
// The end of a host server connection that failed in transport: the text of
// HLX4LOG9 that explains the transport code becomes the last error text and
// goes to the error log after the detail text, and a WvccCommException with
// the code is raised.
#include <string>

#include "transport/host_conversation.h"

namespace hlx::hostconn {

// The code a connection error is raised with for a code no string explains.
inline constexpr int kUnlistedConnectionError = 22;

// The HLX4LOG9 string explaining transport code `code`: 1050 -> 5664, 1051 ->
// 5665, 1052 -> 5666, 1054 -> 5667, 1060 -> 5668, 1061 -> 5669, 1064 -> 5670,
// 1065 -> 5671, 2001 -> 5672, the TLS failures 3001-3006 -> 5674-5679, any
// other -> 5673.
int connectionErrorString(int code);

// The explanation of `code` for `remoteLocation`: the string without line
// ends, "%s" replaced by the name.
std::string connectionErrorText(int code, const std::string& remoteLocation);

// A connection of the remote-command or sign-on server failed with `code`:
// the explanation is stored as the last error text and, unless the code is
// unlisted, shown in a message box (caption 5653); `detail` and the
// explanation are logged, the TCP conversation is terminated and
// WvccCommException is raised with the code (22 for an unlisted one).
[[noreturn]] void raiseConnectionError(HostConversation& conversation, const std::string& remoteLocation, int code,
                                       const std::string& detail);

// The same for a conversation that shows no box and keeps the code as it is
// (the table download): the explanation is stored, logged and raised.
[[noreturn]] void raiseQuietConnectionError(HostConversation& conversation, const std::string& remoteLocation,
                                            int code);

// The detail text of a failed connect (return code, remote location, port).
inline constexpr const char* kConnectErrorText =
    "Error return code '%i' received when connecting to host '%s' port '%i'.";

// "Error return code '%i' received when ..." texts: `pattern` with each
// "%i" and "%s" replaced, in order, by the values given.
std::string fillPattern(const std::string& pattern, std::initializer_list<std::string> values);

}  // namespace hlx::hostconn
