#pragma once
// Runs a program with a pseudo-terminal as its controlling terminal, so that
// a test sees whatever it would show or ask on the user's terminal
// (/dev/tty), while its standard input comes from a pipe and its output
// goes to another.
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace hlx::test {

struct TerminalRun {
    int exitCode = -1;      // -1 when it did not end by itself in time
    std::string terminal;   // what it wrote to the terminal
    std::string output;     // standard output and standard error
    double seconds = 0;     // how long it ran
};

// `answer` is called with everything the terminal showed so far whenever
// it shows more, and returns what to type ("" for nothing). After `limit`
// the program is killed.
TerminalRun runOnTerminal(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                          const std::string& input, std::chrono::seconds limit,
                          const std::function<std::string(const std::string&)>& answer);

}  // namespace hlx::test
