#pragma once
// The process's current user-interface resource library: the library the
// logon prompt and its strings are taken from. While a prompt is up it is
// switched to HLX4LOG9, unless the application uses FVDERC, which carries
// the prompt itself.
#include <string>

namespace hlx::logon {

inline constexpr const char* kLogonResourceLibrary = "HLX4LOG9.DLL";

// The file name of the current resource library (initially the program's).
std::string currentResourceLibrary();
void setCurrentResourceLibrary(const std::string& name);

// Switches to HLX4LOG9 for its lifetime (on OK and on Cancel alike).
class ResourceLibraryScope {
public:
    ResourceLibraryScope();
    ~ResourceLibraryScope();
    ResourceLibraryScope(const ResourceLibraryScope&) = delete;
    ResourceLibraryScope& operator=(const ResourceLibraryScope&) = delete;

private:
    std::string remembered_;
    bool switched_ = false;
};

}  // namespace hlx::logon
