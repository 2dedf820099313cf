/*
 * Looks a setting up in the profile and, only when that gives no value, in the environment.
 */
#include "base/configured_env.h"

#include "platform/environment.h"
#include "platform/profile.h"

namespace hlx {

std::string configuredEnv(const std::string& name) {
    std::string value;
    if (auto fromProfile = platform::readProfileValue(kEnvironmentProfileSection, name)) {
        value = *fromProfile;
    } else if (auto fromEnv = platform::getEnv(name)) {
        value = *fromEnv;
    }
    // Repeats until another character is last: "/opt/x/;" loses ";" and then "/", giving "/opt/x".
    while (!value.empty() && (value.back() == ';' || value.back() == '/' || value.back() == '\\'))
        value.pop_back();
    return value;
}

}  // namespace hlx
