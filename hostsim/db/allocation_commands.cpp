// Allocation of database files by command (object_allocations.h):
//  ALCOBJ OBJ(([LIB/]FILE *FILE lock [member]) ...) [WAIT(seconds|*CLS)] [CONFLICT()]
//      every object or none; no message when done
//  DLCOBJ OBJ(([LIB/]FILE *FILE lock [member]) ...) [LCKSCOPE()]
//      ends each allocation the job holds; no message when done
// lock = *SHRRD, *SHRUPD, *SHRNUP, *EXCLRD or *EXCL; member a name or
// *FIRST. A conflict with another job's allocation is waited for at most
// WAIT seconds, and never longer than one second (the host's class default
// is longer; no client of the simulator waits for it), then answered with
// CPF1002. A file or member that is not there: CPF9810, CPF9812, CPF4102;
// an allocation DLCOBJ finds the job not holding: CPF1005 (the others are
// ended all the same). Values that are not valid: CPF9897 and CPF0001.
#include <algorithm>
#include <chrono>
#include <variant>

#include "command_support.h"
#include "file_lookup.h"
#include "host_model.h"
#include "message_catalog.h"
#include "object_allocations.h"
#include "qtemp_files.h"
#include "system_api.h"

namespace halixsim::db {

namespace {

constexpr std::chrono::milliseconds kLongestWait{1000};

struct NamedObject {
    QualifiedName name;
    std::string member;
    ObjectLock lock;
};

// The objects of OBJ; nothing when an element is not valid.
std::optional<std::vector<NamedObject>> namedObjects(const ParsedCommand& command) {
    auto it = command.parameters.find("OBJ");
    if (it == command.parameters.end()) it = command.parameters.find("1");
    if (it == command.parameters.end()) return std::nullopt;
    auto elements = commandElements(it->second);
    if (!elements || elements->empty()) return std::nullopt;
    std::vector<NamedObject> objects;
    for (const auto& element : *elements) {
        if (element.size() < 3 || element.size() > 4 || element[1] != "*FILE") return std::nullopt;
        auto name = qualifiedName(element[0]);
        auto lock = objectLockNamed(element[2]);
        std::string member = element.size() == 4 ? element[3] : "";
        if (!name || !lock || (!member.empty() && member != "*FIRST" && !isHostName(member))) return std::nullopt;
        objects.push_back({*name, member, *lock});
    }
    return objects;
}

// The allocation an object names, or the message why it names none.
std::variant<AllocatedObject, HostMessage> allocatedObject(CallContext& context, SqliteStore& store,
                                                           const NamedObject& named) {
    const HostJob& job = context.job;
    FoundFile found = named.member.empty()
                          ? findJobFile(store, context.model, job, named.name.library, named.name.name)
                          : findJobMember(store, context.model, job, named.name.library, named.name.name, named.member);
    if (found.missing != Missing::kNothing) return context.model.message(found.messageId, found.values);
    return AllocatedObject{storedLibrary(job, found.file->library), found.file->name,
                           found.member ? found.member->name : "", named.lock};
}

std::optional<std::chrono::milliseconds> waitOf(const ParsedCommand& command) {
    std::string wait = commandParameter(command, "WAIT");
    if (wait.empty() || wait == "*CLS") return kLongestWait;
    auto seconds = wholeNumber(wait, 0, 32767);
    if (!seconds) return std::nullopt;
    return std::min(kLongestWait, std::chrono::milliseconds(*seconds * 1000));
}

CallOutcome alcobj(CallContext& context, const ParsedCommand& command) {
    auto objects = namedObjects(command);
    auto wait = waitOf(command);
    if (!objects || !wait || !knownKeywords(command, {"OBJ", "WAIT", "CONFLICT"}))
        return notValid(context, command, "OBJ lists ([library/]file *FILE lock [member]); WAIT is seconds or *CLS.");
    return withCommandFiles(context, command, [&](DbSession& session) {
        std::vector<AllocatedObject> wanted;
        for (const auto& named : *objects) {
            auto object = allocatedObject(context, session.store(), named);
            if (auto* refusal = std::get_if<HostMessage>(&object)) return commandEnd(true, {*refusal});
            wanted.push_back(std::get<AllocatedObject>(object));
        }
        if (ObjectAllocations::instance().allocate(context.job.number, wanted, *wait)) return CallOutcome{};
        // The first object the others' allocations hold.
        auto held = std::find_if(wanted.begin(), wanted.end(), [&](const AllocatedObject& w) {
            return ObjectAllocations::instance().heldByOther(context.job.number, w);
        });
        const AllocatedObject& named = held == wanted.end() ? wanted.front() : *held;
        return escape(context, "CPF1002", {named.file, shownLibrary(named.library)});
    });
}

CallOutcome dlcobj(CallContext& context, const ParsedCommand& command) {
    auto objects = namedObjects(command);
    if (!objects || !knownKeywords(command, {"OBJ", "LCKSCOPE"}))
        return notValid(context, command, "OBJ lists ([library/]file *FILE lock [member]).");
    return withCommandFiles(context, command, [&](DbSession& session) {
        std::vector<HostMessage> notEnded;
        for (const auto& named : *objects) {
            auto object = allocatedObject(context, session.store(), named);
            auto* allocation = std::get_if<AllocatedObject>(&object);
            if (!allocation || !ObjectAllocations::instance().deallocate(context.job.number, *allocation))
                notEnded.push_back(context.model.message("CPF1005", {named.name.name, named.name.library}));
        }
        bool failed = !notEnded.empty();
        return commandEnd(failed, std::move(notEnded));
    });
}

const RegisterMessages kAllocationMessages{{
    {"CPF1002", "15", 40, "QCPFMSG", "QSYS", "Cannot allocate object &1 in library &2."},
    {"CPF1005", "15", 40, "QCPFMSG", "QSYS", "Object &1 in library &2 not deallocated."},
}};

const RegisterPrograms kAllocationCommands{"object allocation commands", [](ProgramRegistry& registry) {
    registry.addCommand("ALCOBJ", alcobj);
    registry.addCommand("DLCOBJ", dlcobj);
}};

}  // namespace

}  // namespace halixsim::db
