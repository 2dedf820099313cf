#pragma once
// Conversion libraries stay loaded until the process ends.
#include "platform/dynamic_library.h"

namespace hlx {

// Takes the loaded library over for the rest of the process.
void keepLoaded(platform::DynamicLibrary&& library);

}  // namespace hlx
