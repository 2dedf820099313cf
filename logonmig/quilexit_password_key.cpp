#include "quilexit_password_key.h"

#include <string>

#include "common_directory.h"
#include "platform/local_time.h"
#include "platform/text_file.h"

namespace hlx::quilexit {

namespace {

// The run-time's error log line (message 701): program, time stamp, text.
void noteMalformed(const std::string& name) {
    platform::appendLine(locateCommonFile("FVDCERRS.LOG"),
                         "quilexit " + platform::asctimeNow() + " The password key setting " + name +
                             " in the profile is not valid; its built-in default is used.");
}

}  // namespace

const passwords::PasswordKey& passwordKey() {
    static const passwords::PasswordKey key = passwords::profilePasswordKey(noteMalformed);
    return key;
}

}  // namespace hlx::quilexit
