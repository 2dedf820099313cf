// QSYS/QLICHGLL, change the library list of the caller's job (never the
// stored host, never another connection's job). Parameters: current library
// (11: a name, *SAME or *CRTDFT), first and second product library (11 each:
// a name, *SAME or *NONE), user libraries (11 each), their number, error
// code. A negative number leaves the user part as it is, and so does a single
// *SAME; a single *NONE empties it. Nothing changes unless every part is
// valid. Failures: CPF3C3C the number (above 250) or a user entry that is not
// a name, CPF2110 a library that does not exist, CPF2103 a library that is
// on the list already (a product library elsewhere on the list, a user
// library named twice).
#include <algorithm>

#include "host_model.h"
#include "host_programs.h"
#include "object_catalogue.h"
#include "system_api.h"

namespace halixsim {

namespace {

constexpr std::size_t kEntry = 11;
constexpr std::int32_t kMostUserLibraries = 250;

bool contains(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

CallOutcome qlichgll(CallContext& context, std::vector<ProgramParameter>& parameters) {
    ApiCall call(context, parameters, 6, 6, 5);
    if (auto refusal = call.refused()) return *refusal;
    HostJob changed = context.job;
    auto exists = [&](const std::string& library) { return libraryExistsFor(context.model, context.job, library); };

    std::string current = call.name(0, 0, kEntry);
    if (current == "*CRTDFT") {
        changed.currentLibrary.clear();
    } else if (current != "*SAME") {
        if (!isHostName(current)) return call.fail(parameterNotValid(1));
        if (!exists(current)) return call.fail({"CPF2110", {{current, 10}}});
        changed.currentLibrary = current;
    }

    std::int32_t count = call.integer(4);
    if (count > kMostUserLibraries) return call.fail(parameterNotValid(5));
    std::vector<std::string> users;
    for (std::int32_t i = 0; i < count; ++i) users.push_back(call.name(3, static_cast<std::size_t>(i) * kEntry, kEntry));
    bool keepUsers = count < 0 || (count == 1 && users[0] == "*SAME");
    if (count == 1 && users[0] == "*NONE") {
        changed.userLibraries.clear();
    } else if (!keepUsers) {
        std::vector<std::string> seen;
        for (const auto& library : users) {
            if (!isHostName(library)) return call.fail(parameterNotValid(4));
            if (!exists(library)) return call.fail({"CPF2110", {{library, 10}}});
            if (contains(seen, library)) return call.fail({"CPF2103", {{library, 10}}});
            seen.push_back(library);
        }
        changed.userLibraries = users;
    }

    for (std::size_t slot = 0; slot < changed.productLibraries.size(); ++slot) {
        std::string product = call.name(1 + slot, 0, kEntry);
        if (product == "*SAME" || product == changed.productLibraries[slot]) continue;
        if (product == "*NONE") {
            changed.productLibraries[slot].clear();
            continue;
        }
        if (!isHostName(product)) return call.fail(parameterNotValid(2 + slot));
        if (!exists(product)) return call.fail({"CPF2110", {{product, 10}}});
        HostJob without = changed;
        without.productLibraries[slot].clear();
        if (contains(without.searchOrder(), product)) return call.fail({"CPF2103", {{product, 10}}});
        changed.productLibraries[slot] = product;
    }
    context.job = std::move(changed);
    return call.succeed();
}

const RegisterPrograms kLibraryListApi{"library list API", [](ProgramRegistry& registry) {
    registry.addProgram("QSYS", "QLICHGLL", qlichgll);
}};

}  // namespace

}  // namespace halixsim
