#pragma once
// What every hlx command that talks to a host does first: the remote
// location of HOST (itself, or a server alias of --rst), its network type,
// and the credentials (--user and --password-stdin; else the logon file or
// the prompt of the run-time).
#include <string>

#include "arguments.h"
#include "exit_status.h"

namespace hlx::cli {

// The options of host_session for an OptionSet.
void addHostOptions(struct OptionSet& accepted);

// Prepares `host` for the calls; on failure writes a message to standard
// error and returns its status. The password is never kept after it was
// handed to the run-time.
ExitStatus openHost(const Arguments& args, const std::string& host, std::string& location);

// Connects and signs on (the first request of a location does) and learns
// the CCSID the host expects; on failure writes a message and returns its
// status.
ExitStatus connectHost(const std::string& location, unsigned short& ccsid);

// The run-time's text of the last connection error ("" when none).
std::string lastConnectionError();

// Writes "hlx: <what>: return code N" and the connection error text, if
// any, to standard error.
void reportCallFailure(const std::string& what, unsigned long code);

}  // namespace hlx::cli
