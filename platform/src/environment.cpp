/*
 * Wraps getenv, setenv and unsetenv; getEnv copies the value, since a later setenv may invalidate
 * the pointer getenv returned.
 */
#include "platform/environment.h"

#include <cstdlib>

namespace hlx::platform {

std::optional<std::string> getEnv(const std::string& name) {
    if (name.empty()) return std::nullopt;
    const char* value = std::getenv(name.c_str());
    if (!value) return std::nullopt;
    return std::string(value);
}

std::string getEnvOr(const std::string& name, const std::string& fallback) {
    auto value = getEnv(name);
    // A variable set to nothing counts as unset here, unlike in getEnv.
    return value && !value->empty() ? *value : fallback;
}

void setEnv(const std::string& name, const std::string& value) {
    ::setenv(name.c_str(), value.c_str(), 1);
}

void unsetEnv(const std::string& name) { ::unsetenv(name.c_str()); }

}  // namespace hlx::platform
