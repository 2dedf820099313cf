#pragma once
// Runs a program of the build (no shell) and collects what it printed.
#include <string>
#include <vector>

namespace hlx::test {

struct ProgramResult {
    int exitCode = -1;   // -1 when it did not end normally
    std::string output;  // standard output and standard error, interleaved
    std::string errors;  // standard error, when asked for apart (runProgramApart)
};

// argv[0] is a path. `extraEnv` entries "NAME=VALUE" are added to (or replace
// in) the current environment. `input` is written to its standard input.
ProgramResult runProgram(const std::vector<std::string>& argv,
                         const std::vector<std::string>& extraEnv = {},
                         const std::string& input = "");

// The same with exactly the environment `environment` ("NAME=VALUE" entries),
// as `env -i` would start it.
ProgramResult runProgramInEnvironment(const std::vector<std::string>& argv,
                                      const std::vector<std::string>& environment,
                                      const std::string& input = "");

// As runProgram, with standard output in `output` and standard error apart
// in `errors`.
ProgramResult runProgramApart(const std::vector<std::string>& argv, const std::vector<std::string>& extraEnv = {},
                              const std::string& input = "");

// runProgram under the fault shim of tests/file_faults (libhlx_fault_shim.so
// preloaded) with the fault settings `faults` ("HLX_FAULT_...=VALUE"). A test
// that uses it depends on hlx_fault_shim.
ProgramResult runUnderFaultShim(const std::vector<std::string>& argv, std::vector<std::string> faults);
// The environment entries that load the fault shim with `faults`, for a
// program the test starts otherwise (the host simulator).
std::vector<std::string> faultShimSettings(std::vector<std::string> faults);
// The current environment with `extraEnv` ("NAME=VALUE") added or replaced.
std::vector<std::string> environmentWith(const std::vector<std::string>& extraEnv);

// Path of a program built into bin/.
std::string buildProgram(const std::string& name);

}  // namespace hlx::test
