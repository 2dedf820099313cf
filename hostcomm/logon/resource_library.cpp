#include "logon/resource_library.h"

#include <cctype>

#include "logon/credentials_lock.h"
#include "platform/system_paths.h"

namespace hlx::logon {

namespace {

// Read and switched under the credentials lock: the prompts that switch it
// are the managers' calls.
std::string& current() {
    static std::string name = platform::executableName();
    return name;
}

std::string upperCase(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

std::string currentResourceLibrary() {
    CredentialsGuard guard(credentialsLock());
    return current();
}

void setCurrentResourceLibrary(const std::string& name) {
    CredentialsGuard guard(credentialsLock());
    current() = name;
}

ResourceLibraryScope::ResourceLibraryScope() {
    CredentialsGuard guard(credentialsLock());
    remembered_ = upperCase(current());
    if (remembered_.find("FVDERC.DLL") == std::string::npos) {
        current() = kLogonResourceLibrary;
        switched_ = true;
    }
}

ResourceLibraryScope::~ResourceLibraryScope() {
    CredentialsGuard guard(credentialsLock());
    if (switched_) current() = remembered_;
}

}  // namespace hlx::logon
