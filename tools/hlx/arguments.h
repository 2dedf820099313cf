#pragma once
// The command line of one hlx command: options in the order given (a
// program's parameters depend on it) and the positional arguments.
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace hlx::cli {

struct Arguments {
    std::vector<std::string> positional;
    std::vector<std::pair<std::string, std::string>> options;  // name with "--", value ("" for a flag)

    bool has(const std::string& name) const;
    // The last value of the option, if given.
    std::optional<std::string> value(const std::string& name) const;
};

// Which options a command takes.
struct OptionSet {
    std::set<std::string> flags;   // without a value
    std::set<std::string> valued;  // with a value: "--name VALUE" or "--name=VALUE"
};

// Parses argv[first..argc). "--" ends the options. Returns an error text for
// an unknown option or a missing value; "" on success.
std::string parseArguments(int argc, char** argv, int first, const OptionSet& accepted, Arguments& out);

}  // namespace hlx::cli
