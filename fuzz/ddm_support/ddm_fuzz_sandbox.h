#pragma once
// Start-up of the datastream fuzz targets: the run's sandbox (fuzz_sandbox.h),
// and a message handler that refuses host messages whose identifier starts
// with an odd byte, so both of its answers are reached.
#include "base/error_log.h"
#include "fuzz_sandbox.h"

namespace ddmfuzz {

inline int alternatingHandler(char* id) { return static_cast<unsigned char>(id[0]) & 1; }

inline void prepare(const char* name) {
    fuzzsandbox::prepare(name);
    hlx::diag::errorLog().setMessageHandler(alternatingHandler);
}

}  // namespace ddmfuzz
