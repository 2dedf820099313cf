#pragma once
// The commands of hlx. Each takes the arguments after its name and returns
// the exit status.
#include "arguments.h"
#include "exit_status.h"
#include "table_output.h"

namespace hlx::cli {

ExitStatus runPing(int argc, char** argv, int first);
ExitStatus runCmd(int argc, char** argv, int first);
ExitStatus runCall(int argc, char** argv, int first);
ExitStatus runConvert(int argc, char** argv, int first);
ExitStatus runTables(int argc, char** argv, int first);
ExitStatus runList(int argc, char** argv, int first);
ExitStatus runRead(int argc, char** argv, int first);
ExitStatus runWrite(int argc, char** argv, int first);
ExitStatus runLogin(int argc, char** argv, int first);
ExitStatus runLogout(int argc, char** argv, int first);
ExitStatus runHosts(int argc, char** argv, int first);

// Parses the command's arguments; with --help prints its help and sets
// `done` (status 0). A wrong command line prints the error and the usage.
// `positionals` is the number of positional arguments it needs, `maxPositionals` the most (-1: any).
ExitStatus parseCommand(const char* command, int argc, char** argv, int first, OptionSet accepted, int positionals,
                        int maxPositionals, Arguments& args, bool& done);

// The --format option (default text); false after a usage message.
bool outputFormatOf(const Arguments& args, OutputFormat& format);

// Prints "hlx: <text>" and the command's usage line on standard error.
ExitStatus usageError(const char* command, const std::string& text);

}  // namespace hlx::cli
