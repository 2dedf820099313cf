#pragma once
// A process-wide object of the library, created on first use and destroyed
// at process end (before the error log writes its end banner). When its end
// cannot be arranged, message 183 is logged and the object lives on.
#include "base/error_log.h"
#include "base/message_numbers.h"

namespace hlx {

// The one T of the process. REQUIRES: T is default-constructible.
template <typename T>
T& processObject() {
    static T* object = nullptr;
    if (!object) {
        object = new T();
        try {
            diag::atProcessEnd([] {
                delete object;
                object = nullptr;
            });
        } catch (...) {
            diag::errorLog().logMessage(msg::kExitRoutineNotRegistered, {"-1"});
        }
    }
    return *object;
}

}  // namespace hlx
