#pragma once
// What belongs to the calling thread: an instance of a type for each thread
// that uses it, created on the thread's first use and destroyed when the
// thread ends - the main thread's at process end, before the process-wide
// objects go and the error log writes its end banner. The objects of a
// thread end latest-created first. When the end cannot be arranged (no
// memory), message 183 is logged and the object lives on; one created after
// its thread's end began (from a destructor that runs later) lives on too.
#include "base/error_log.h"
#include "base/message_numbers.h"

namespace hlx {

namespace thread_detail {
// Registers `teardown` to run when the calling thread ends (latest
// registered first; one registered while they run runs as well). False
// when the thread's teardowns have already run.
bool atThreadEnd(void (*teardown)());
}  // namespace thread_detail

// The calling thread's T. REQUIRES: T is default-constructible.
template <typename T>
T& threadObject() {
    thread_local T* object = nullptr;
    if (!object) {
        object = new T();
        try {
            thread_detail::atThreadEnd([] {
                T* ending = object;
                object = nullptr;
                delete ending;
            });
        } catch (...) {
            diag::errorLog().logMessage(msg::kExitRoutineNotRegistered, {"-1"});
        }
    }
    return *object;
}

}  // namespace hlx
