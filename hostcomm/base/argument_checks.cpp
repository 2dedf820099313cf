#include "base/argument_checks.h"

#include "base/error_log.h"
#include "base/exceptions.h"

namespace hlx {

void refuseArgument(const std::string& why) {
    diag::errorLog().writeLine(why + ".");
    HLX_RAISE(WvccException(why, 0));
}

std::string quotedPrefix(const std::string& value) {
    if (value.size() <= kQuotedPrefix) return "\"" + value + "\"";
    return "\"" + value.substr(0, kQuotedPrefix) + "...\" (" + std::to_string(value.size()) + " bytes)";
}

void requireRemoteLocation(const std::string& name) {
    if (name.empty()) refuseArgument("No remote location was given");
    if (name.size() > kLongestRemoteLocation)
        refuseArgument("The remote location " + quotedPrefix(name) + " is longer than " +
                       std::to_string(kLongestRemoteLocation) + " characters");
    for (unsigned char c : name)
        if (c <= 0x20 || c == 0x7F)
            refuseArgument("The remote location of " + std::to_string(name.size()) +
                           " characters holds a blank or a control character");
}

}  // namespace hlx
