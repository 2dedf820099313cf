/*
 * Builds the key once through the password library, passing it a callback that turns the name of a
 * malformed setting into a log line.
 */
#include "quilexit_password_key.h"

#include <string>

#include "quilexit_log.h"

namespace hlx::quilexit {

namespace {

// The run-time's message 701.
void noteMalformed(const std::string& name) {
    logLine("The password key setting " + name + " in the profile is not valid; its built-in default is used.");
}

}  // namespace

const passwords::PasswordKey& passwordKey() {
    static const passwords::PasswordKey key = passwords::profilePasswordKey(noteMalformed);
    return key;
}

}  // namespace hlx::quilexit
