#pragma once
// What every hlx command that talks to a host does first: the remote
// location of HOST (an entry of the hosts table, ADDRESS:OFFSET for a
// one-off connection, or a server alias of --rst), its network type and
// settings (user=, ca=), the waits, the prompt, and the credentials
// (--user and --password-stdin; else the logon file or the prompt of the
// run-time).
#include <string>

#include "arguments.h"
#include "exit_status.h"
#include "hosts_file.h"

namespace hlx::cli {

// The options of host_session for an OptionSet.
void addHostOptions(struct OptionSet& accepted);

// The location HOST names and its profile (an entry of the hosts table, a
// one-off ADDRESS:OFFSET, or nothing but the name); on failure writes a
// message to standard error and returns its status.
ExitStatus resolveHost(const Arguments& args, const std::string& host, std::string& location, HostProfile& profile);

// Resolves `host` and prepares the calls: the process settings, then the
// credentials. On failure writes a message to standard error and returns
// its status. The password is never kept after it was handed to the
// run-time.
ExitStatus openHost(const Arguments& args, const std::string& host, std::string& location);

// The process settings of the host options (--no-prompt, --password-stdin,
// --timeout, --connect-timeout) and of the profile (ca=, *SNA); usage
// errors are written and returned.
ExitStatus applyHostSettings(const char* command, const Arguments& args, const std::string& location,
                             const HostProfile& profile);

// Reads the first line of standard input (without its line end) byte by
// byte, so that what follows stays for the command.
bool readPasswordLine(std::string& password);
// Overwrites and empties a secret.
void forget(std::string& secret);

// Connects and signs on (the first request of a location does) and learns
// the CCSID the host expects; on failure writes a message and returns its
// status.
ExitStatus connectHost(const std::string& location, unsigned short& ccsid);

// The run-time's text of the last connection error ("" when none).
std::string lastConnectionError();

// Writes "hlx: <what>: return code N (words)" and the reason (why the
// host refused the sign-on, the connection error) to standard error.
void reportCallFailure(const std::string& what, unsigned long code);

}  // namespace hlx::cli
