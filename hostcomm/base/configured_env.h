#pragma once
// Configuration values: the profile "Norvex\Tessel Client Server for Halix",
// section "Environment", first; then the environment.
#include <string>

namespace hlx {

inline constexpr const char* kEnvironmentProfileSection =
    "Norvex\\Tessel Client Server for Halix\\Environment";

// The configured value of `name` without trailing ";", "/" and "\"; "" when
// neither the profile nor the environment has it.
std::string configuredEnv(const std::string& name);

}  // namespace hlx
