#pragma once
// The help texts of hlx (tools/hlx/help/*.txt), compiled in; the man page
// is made from the same files.
#include <cstdio>
#include <string>

namespace hlx::cli {

struct HelpText {
    const char* name;  // "hlx" for the program, else the command
    const char* text;
};

// Ends with {nullptr, nullptr}.
extern const HelpText kHelpTexts[];

// The text of `name`, or nullptr.
inline const char* helpText(const std::string& name) {
    for (const HelpText* h = kHelpTexts; h->name; ++h)
        if (name == h->name) return h->text;
    return nullptr;
}

}  // namespace hlx::cli
