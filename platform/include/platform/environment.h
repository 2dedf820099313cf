#pragma once
// Process environment variables.
#include <optional>
#include <string>

namespace hlx::platform {

// The variable's value when it is set (possibly empty), else nothing.
std::optional<std::string> getEnv(const std::string& name);
// The value when set and non-empty, else `fallback`.
std::string getEnvOr(const std::string& name, const std::string& fallback);
void setEnv(const std::string& name, const std::string& value);
void unsetEnv(const std::string& name);

}  // namespace hlx::platform
