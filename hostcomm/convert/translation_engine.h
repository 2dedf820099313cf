#pragma once
// The system's own translation engine libHLX4CPXL.so as a conversion library.
#include <memory>
#include <string>

#include "convert/conversion_library.h"

namespace hlx {

// Loads the engine and binds FVDCXL_Convert; nullptr when either fails.
std::unique_ptr<ConversionLibrary> loadTranslationEngine(const std::string& engineName);

}  // namespace hlx
