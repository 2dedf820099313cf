// The registered host programs as objects of type *PGM in their libraries,
// so that object descriptions and lists show them. A description of the
// same program in the fixture (described objects) comes first and wins.
#include "host_programs.h"
#include "object_catalogue.h"

namespace halixsim {

namespace {

constexpr std::uint64_t kProgramSize = 131072;
constexpr HostDateTime kShipped{2019, 6, 21, 8, 0, 0};

std::vector<ObjectDescription> listPrograms(HostModel&, const HostJob&, const ObjectQuery& query) {
    if (!query.type.empty() && query.type != "*PGM") return {};
    std::vector<ObjectDescription> found;
    for (const auto& [library, name] : ProgramRegistry::builtIn().programNames()) {
        if (library != query.library || (!query.name.empty() && name != query.name)) continue;
        ObjectDescription program;
        program.name = name;
        program.library = library;
        program.type = "*PGM";
        program.attribute = "CLE";
        program.size = kProgramSize;
        program.domain = library == "QSYS" ? "*S" : "*U";
        program.created = program.changed = kShipped;
        found.push_back(std::move(program));
    }
    return found;
}

const RegisterObjectSource kProgramObjects{"registered programs", listPrograms};

}  // namespace

}  // namespace halixsim
