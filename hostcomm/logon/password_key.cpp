/*
 * Builds the process's password key on the first call and returns the same object on each later
 * one.
 */
#include "logon/password_key.h"

#include "base/error_log.h"
#include "base/message_numbers.h"

namespace hlx::logon {

const PasswordKey& passwordKey() {
    static const PasswordKey key =
        passwords::profilePasswordKey([](const std::string& name) { diag::errorLog().logMessage(msg::kPasswordKeyMalformed, {name}); });
    return key;
}

}  // namespace hlx::logon
