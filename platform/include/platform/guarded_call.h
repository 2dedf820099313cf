#pragma once
// Keeps every failure of a library call inside the library, as its C API
// requires: memory exhausted gives 7 (the code every library of the run-time
// uses for it), any other failure the library's own code `kOtherFailure`.
#include <new>

namespace hlx::platform {

template <int kOtherFailure, typename Body>
int guardedCall(Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return 7;
    } catch (...) {
        return kOtherFailure;
    }
}

}  // namespace hlx::platform
