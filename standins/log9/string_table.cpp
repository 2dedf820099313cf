#include "string_table.h"

namespace hlx::log9 {

namespace {

struct StringResource {
    int id;
    const char* text;
};

// Add strings here in identifier order.
constexpr StringResource kStrings[] = {
    {5653, "Logon rejected"},
    {5654, "The host did not accept the user ID or password. Enter them again."},
};

}  // namespace

const char* findString(int id) {
    for (const auto& entry : kStrings)
        if (entry.id == id) return entry.text;
    return nullptr;
}

}  // namespace hlx::log9
