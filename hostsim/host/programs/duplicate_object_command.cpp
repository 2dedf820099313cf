// CRTDUPOBJ OBJ(name) FROMLIB(library) OBJTYPE(type) TOLIB(QTEMP) [DATA(*YES|*NO)]
// duplicates an object of the catalogue into the job's QTEMP (the only
// library this host duplicates into; qtemp_duplicates.h). The names must be
// host names (FROMLIB also *LIBL or *CURLIB); the data of a database file
// goes with it either way. Messages: CPC2130 when done; CPF0001 for a value
// that is not valid or missing; CPF2110 library not found; CPF2105 object
// not found; CPF2112 (diagnostic) and CPF2130 when QTEMP holds it already;
// CPF9897 (diagnostic) and CPF2130 for another TOLIB or FROMLIB(QTEMP).
#include "host_model.h"
#include "host_programs.h"
#include "host_text.h"
#include "message_catalog.h"
#include "object_catalogue.h"
#include "qtemp_duplicates.h"
#include "system_api.h"

namespace halixsim {

namespace {

CallOutcome crtdupobj(CallContext& context, const ParsedCommand& command) {
    HostModel& model = context.model;
    std::string name = commandParameter(command, "OBJ");
    std::string fromLibrary = commandParameter(command, "FROMLIB");
    std::string type = commandParameter(command, "OBJTYPE");
    std::string toLibrary = commandParameter(command, "TOLIB");
    std::string data = commandParameter(command, "DATA");
    bool namesValid = isHostName(name) && (isHostName(fromLibrary) || fromLibrary == "*LIBL" || fromLibrary == "*CURLIB") &&
                      isObjectType(type) && isHostName(toLibrary) && (data.empty() || data == "*YES" || data == "*NO");
    if (!namesValid) return commandEnd(true, {model.message("CPF0001", {command.name})});
    if (toLibrary != "QTEMP" || fromLibrary == "QTEMP")
        return commandEnd(true, {model.message("CPF9897", {"Objects are duplicated only into QTEMP, from another library."}),
                            model.message("CPF2130", {"0", "1"})});
    std::string found;
    for (const auto& library : searchedLibraries(context.job, fromLibrary)) {
        bool special = fromLibrary == "*LIBL" || fromLibrary == "*CURLIB";
        if (!special && !libraryExistsFor(model, context.job, library))
            return commandEnd(true, {model.message("CPF2110", {library})});
        if (library != "QTEMP" && findObject(model, context.job, library, name, type)) {
            found = library;
            break;
        }
    }
    if (found.empty()) return commandEnd(true, {model.message("CPF2105", {name, fromLibrary, type.substr(1)})});
    if (!addQtempDuplicate(model, context.job, name, type, found))
        return commandEnd(true, {model.message("CPF2112", {name, "QTEMP", type.substr(1)}),
                            model.message("CPF2130", {"0", "1"})});
    return commandEnd(false, {model.message("CPC2130", {"1"})});
}

const RegisterMessages kDuplicateObjectMessages{{
    {"CPC2130", "01", 0, "QCPFMSG", "QSYS", "&1 objects duplicated."},
    {"CPF2105", "15", 40, "QCPFMSG", "QSYS", "Object &1 in &2 type *&3 not found."},
    {"CPF2112", "02", 40, "QCPFMSG", "QSYS", "Object &1 in &2 type *&3 already exists."},
    {"CPF2130", "15", 40, "QCPFMSG", "QSYS", "&1 objects duplicated. &2 objects not duplicated."},
}};

const RegisterPrograms kDuplicateObjectCommand{"duplicate object command", [](ProgramRegistry& registry) {
    registry.addCommand("CRTDUPOBJ", crtdupobj);
}};

}  // namespace

}  // namespace halixsim
