#pragma once
// The environment hlx sets for its own process before its first call of
// the run-time, which reads these settings once: the workstation code page,
// the hosts table, the logon prompt, the waits and the trusted CAs.
#include <optional>
#include <string>

#include "arguments.h"
#include "hosts_file.h"

namespace hlx::cli {

// HLX_ANSI_CODEPAGE=1208 when it is unset and the locale's codeset (of
// LC_ALL, else LC_CTYPE, else LANG) is UTF-8: text arguments and the
// host's messages are then UTF-8, as the terminal is.
void followLocaleCodePage();

// HLX_HOSTS set to the default hosts table (hostsFilePath) when it is unset.
void useDefaultHostsTable();

// A hosts table of one entry in a private temporary folder, HLX_HOSTS
// pointed at it, for a one-off connection to ADDRESS:OFFSET; removed at
// process end.
void useOneOffHostsTable(const HostProfile& entry);

// HLX_PROMPT_TERMINAL=0: the logon prompt never opens the terminal.
void turnOffTerminalPrompt();

// HLX_CONNECT_TIMEOUT_MS and HLX_RECEIVE_TIMEOUT_MS from --connect-timeout
// and --timeout (seconds, fractions allowed, up to a day); returns why an
// option's value is not one, or "".
std::string applyTimeouts(const Arguments& args);

// HLX_TLS_CA=file.
void trustCaFile(const std::string& file);

}  // namespace hlx::cli
