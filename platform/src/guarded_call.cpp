#include "platform/guarded_call.h"

#include <cstdio>

namespace hlx::platform {

void logUnexpectedFailure(ErrorLogWriter log, const char* function) noexcept {
    if (!log) return;
    // Function names are identifiers of the source: far shorter than this.
    char line[512];
    std::snprintf(line, sizeof line, "An unexpected exception was caught in %s; the function returned with an error.",
                  function ? function : "?");
    try {
        log(line);
    } catch (...) {
    }
}

}  // namespace hlx::platform
