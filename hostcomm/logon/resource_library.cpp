/*
 * Holds the process-wide name of the library that showLogonPrompt loads, and lets a scope object
 * switch it for a while.
 */
#include "logon/resource_library.h"

#include <cctype>

#include "platform/system_paths.h"

namespace hlx::logon {

namespace {

std::string& current() {
    static std::string name = platform::executableName();
    return name;
}

std::string upperCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::string currentResourceLibrary() { return current(); }

void setCurrentResourceLibrary(const std::string& name) { current() = name; }

ResourceLibraryScope::ResourceLibraryScope() : remembered_(upperCase(current())) {
    // The search runs on an upper-case copy, so the name matches in whatever letter case and with
    // a path before it; the destructor then has nothing to undo.
    if (remembered_.find("FVDERC.DLL") == std::string::npos) {
        current() = kLogonResourceLibrary;
        switched_ = true;
    }
}

ResourceLibraryScope::~ResourceLibraryScope() {
    if (switched_) current() = remembered_;
}

}  // namespace hlx::logon
