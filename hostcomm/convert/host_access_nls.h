#pragma once
// The host-access NLS library as a conversion library.
#include <memory>
#include <string>

#include "convert/conversion_library.h"

namespace hlx {

// Loads the NLS library and its service library and binds their entry
// points; nullptr when either library or any entry point is missing.
std::unique_ptr<ConversionLibrary> loadHostAccessNls(const std::string& nlsName,
                                                     const std::string& serviceName);

}  // namespace hlx
