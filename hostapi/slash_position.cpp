// Positions of the "/" of a qualified name ("LIBRARY/OBJECT", with names in
// double quotes that may hold a "/").
#include <string_view>

#include "hlx4hapi.h"

namespace {

// 0-based position of the first "/" from `from` that is not inside a
// quoted part, or npos.
std::size_t slashFrom(std::string_view name, std::size_t from) {
    const std::size_t slash = name.find('/', from);
    if (slash == std::string_view::npos) return slash;
    const std::size_t quote = name.find('"', from);
    if (quote == std::string_view::npos || quote > slash) return slash;
    const std::size_t closing = name.find('"', quote + 1);
    if (closing == std::string_view::npos) return std::string_view::npos;
    if (slash > closing) return slash;
    return name.find('/', closing + 1);
}

int oneBased(std::size_t position) { return position == std::string_view::npos ? 0 : static_cast<int>(position) + 1; }

}  // namespace

extern "C" {

HLX4HAPI_API int FirstSlashPosition(const char* name) { return name ? oneBased(slashFrom(name, 0)) : 0; }

HLX4HAPI_API int SecondSlashPosition(const char* name) {
    if (!name) return 0;
    const std::size_t first = slashFrom(name, 0);
    return first == std::string_view::npos ? 0 : oneBased(slashFrom(name, first + 1));
}

}  // extern "C"
