#pragma once
// Keeps every failure of a library call inside the library, as its C API
// requires: memory exhausted gives 7 (the code every library of the run-time
// uses for it), any other failure the library's own code `kOtherFailure`.
// Either is written to the error log the way the run-time's guard writes an
// unexpected exception (its message 185), naming the function, so that a
// user finds it there: "An unexpected exception was caught in FUNCTION; the
// function returned with an error." The line goes through `log` - the tool
// libraries pass WVCR_Log_Error_Message - and is made without allocating
// (memory may be what ran out); a log that fails loses it.
#include <new>

namespace hlx::platform {

// Appends one line to the error log; its result is not looked at.
using ErrorLogWriter = int (*)(const char* text);

// Writes the line of an unexpected failure of `function` through `log`.
void logUnexpectedFailure(ErrorLogWriter log, const char* function) noexcept;

// REQUIRES: `function` names the exported function the call runs for.
template <int kOtherFailure, typename Body>
int guardedCall(const char* function, ErrorLogWriter log, Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        logUnexpectedFailure(log, function);
        return 7;
    } catch (...) {
        logUnexpectedFailure(log, function);
        return kOtherFailure;
    }
}

}  // namespace hlx::platform
