#pragma once
// The string table of the library: strings by resource identifier.

namespace hlx::log9 {

// The string `id`, or nullptr when the table has none.
const char* findString(int id);

}  // namespace hlx::log9
