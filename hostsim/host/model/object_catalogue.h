#pragma once
// The one place where the host's objects are described and listed: every
// object description (QUSROBJD) and every object list (QVDEOBJL) asks the
// catalogue, and the catalogue asks each registered object source.
//
// Extension point: a kind of object that the host model keeps (user spaces,
// database files, ...) contributes its objects from its own file with one
// static object:
//   const RegisterObjectSource kUserSpaceObjects{"user spaces", listUserSpaces};
// Sources are asked in the order of their names; of two descriptions of the
// same object (library, name, type), the first one wins. Registration runs
// before main().
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "host_time.h"

namespace halixsim {

class HostModel;
struct HostJob;

struct ObjectDescription {
    std::string name;
    std::string library;
    std::string type;             // with its "*", e.g. "*PGM"
    std::string attribute;        // extended attribute, e.g. "CLE", "PF", "DSPF"
    std::string text;             // up to 50 characters
    std::uint64_t size = 0;       // in bytes
    std::string owner = "QSYS";
    std::string creator = "QSYS";
    std::string domain = "*U";    // "*S" system, "*U" user
    std::optional<HostDateTime> created;
    std::optional<HostDateTime> changed;
    // What the tools' object list shows for a file: "PF-DTA", "PF-SRC",
    // "LF-DTA", "DDMF"; empty for other objects.
    std::string fileType;
    std::string sourceFile, sourceLibrary, sourceMember;
};

// Which objects a source is asked for: one library (never a special value;
// "QTEMP" is the asking job's), and a name and type that are empty for
// "every name" and "every type".
struct ObjectQuery {
    std::string library;
    std::string name;
    std::string type;
};

using ObjectSource = std::function<std::vector<ObjectDescription>(HostModel&, const HostJob&, const ObjectQuery&)>;

struct RegisterObjectSource {
    RegisterObjectSource(std::string name, ObjectSource source);
};

// An object size as the host reports it: units and a multiplier (bytes and
// 1, or kilobytes and 1024 above 999,999,999 bytes).
struct SizeInUnits {
    std::uint32_t units = 0;
    std::uint32_t multiplier = 1;
};
SizeInUnits sizeInUnits(std::uint64_t bytes);
// CYYMMDDHHMMSS, or empty when there is no date (or it has no such form).
std::string dateTimeField(const std::optional<HostDateTime>& value);

// The objects of the query from every source, by name and then type.
std::vector<ObjectDescription> findObjects(HostModel& model, const HostJob& job, const ObjectQuery& query);
// The one object of that library, name and type, if it exists.
std::optional<ObjectDescription> findObject(HostModel& model, const HostJob& job, const std::string& library,
                                            const std::string& name, const std::string& type);

// True for the object types this host knows ("*PGM", "*FILE", ...).
bool isObjectType(const std::string& type);
// True when the library exists for this job (QTEMP always does).
bool libraryExistsFor(HostModel& model, const HostJob& job, const std::string& library);

}  // namespace halixsim
