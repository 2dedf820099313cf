#include "string_table.h"

namespace hlx::log9 {

namespace {

struct StringResource {
    int id;
    const char* text;
};

// Add strings here in identifier order.
constexpr StringResource kStrings[] = {
    {5653, "Tessel Client Server for Halix"},  // the caption of the run-time's message boxes
    {5654, "The host did not accept the user ID or password. Enter them again."},
    {5702, "No SNA partner system was found (return code %s). Check that the SNA node software is "
           "installed, configured and started."},
    {5703, "The SNA node is not active, so no conversation with %s can be started. Start the SNA node "
           "and try again."},
};

}  // namespace

const char* findString(int id) {
    for (const auto& entry : kStrings)
        if (entry.id == id) return entry.text;
    return nullptr;
}

}  // namespace hlx::log9
