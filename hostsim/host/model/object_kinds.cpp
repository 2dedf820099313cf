/*
 * Gathers the object kinds that static objects register, hands out copies sorted by fixture key,
 * reports keys used more than once, and checks names read from a fixture. The shared list itself
 * stays in registration order.
 */
#include "object_kinds.h"

#include <algorithm>
#include <stdexcept>

#include "host_text.h"

namespace halixsim {

namespace {

std::vector<ObjectKind>& registrations() {
    static std::vector<ObjectKind> all;
    return all;
}

}  // namespace

RegisterObjectKind::RegisterObjectKind(ObjectKind kind) { registrations().push_back(std::move(kind)); }

std::vector<ObjectKind> registeredObjectKinds() {
    std::vector<ObjectKind> kinds = registrations();
    // Stable, so kinds with the same key keep their registration order.
    std::stable_sort(kinds.begin(), kinds.end(),
                     [](const ObjectKind& a, const ObjectKind& b) { return a.fixtureKey < b.fixtureKey; });
    return kinds;
}

std::vector<std::string> conflictingObjectKinds() {
    std::vector<std::string> conflicts;
    std::vector<ObjectKind> kinds = registeredObjectKinds();
    for (std::size_t i = 1; i < kinds.size(); ++i) {
        // Sorting has put equal keys side by side. The test against the last conflict reports a
        // key registered three times only once.
        if (kinds[i].fixtureKey == kinds[i - 1].fixtureKey &&
            (conflicts.empty() || conflicts.back() != kinds[i].fixtureKey))
            conflicts.push_back(kinds[i].fixtureKey);
    }
    return conflicts;
}

std::string checkedName(const std::string& value, const char* what) {
    std::string name = upperAscii(value);
    // The error quotes the value as given, not its upper-case form.
    if (name.empty() || name.size() > 10) throw std::runtime_error(std::string("fixture: bad ") + what + " '" + value + "'");
    return name;
}

}  // namespace halixsim
