#include "convert/kept_libraries.h"

#include <mutex>
#include <vector>

namespace hlx {

void keepLoaded(platform::DynamicLibrary&& library) {
    // Never destroyed: an unloaded library would leave the bound entry points
    // dangling for teardowns that still convert at process end.
    static auto* kept = new std::vector<platform::DynamicLibrary>();
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    if (library.isLoaded()) kept->push_back(std::move(library));
}

}  // namespace hlx
