/*
 * Merges the objects offered by the registered sources into one sorted list without duplicates,
 * and finds a single object by running the same merge with a narrower query. Sources enter a
 * shared multimap through static objects, and a search hands each of them the model, the asking
 * job and the query. The libraries themselves are contributed here as one such source, read from
 * the store. Small helpers turn sizes, dates and type names into the forms the host reports or
 * accepts.
 */
#include "object_catalogue.h"

#include <algorithm>
#include <map>
#include <set>
#include <tuple>

#include "host_job.h"
#include "host_model.h"

namespace halixsim {

namespace {

using Sources = std::multimap<std::string, ObjectSource>;

// Constructed on first use, so registration objects in any file find it ready. A multimap keeps
// sources that share a name, in the order they were registered.
Sources& sources() {
    static Sources all;
    return all;
}

// Libraries are objects of type *LIB in QSYS.
constexpr std::uint64_t kLibrarySize = 36864;

std::vector<ObjectDescription> listLibraries(HostModel& model, const HostJob&, const ObjectQuery& query) {
    // A query for another library or another type is answered without touching the store.
    if (query.library != "QSYS" || (!query.type.empty() && query.type != "*LIB")) return {};
    return model.withStore([&](SqliteStore& store) {
        // ?1 is bound once and used twice: an empty name makes the first test true, so every
        // library is selected.
        Statement select(store.handle(), "SELECT name, text FROM libraries WHERE ?1 = '' OR name = ?1 ORDER BY name");
        select.bind(1, query.name);
        std::vector<ObjectDescription> found;
        while (select.step()) {
            ObjectDescription library;
            library.name = select.text(0);
            library.library = "QSYS";
            library.type = "*LIB";
            library.attribute = library.name.starts_with("Q") ? "PROD" : "TEST";
            library.text = select.text(1);
            library.size = kLibrarySize;
            library.domain = library.name.starts_with("Q") ? "*S" : "*U";
            found.push_back(std::move(library));
        }
        return found;
    });
}

const RegisterObjectSource kLibraryObjects{"libraries", listLibraries};

}  // namespace

RegisterObjectSource::RegisterObjectSource(std::string name, ObjectSource source) {
    sources().emplace(std::move(name), std::move(source));
}

std::vector<ObjectDescription> findObjects(HostModel& model, const HostJob& job, const ObjectQuery& query) {
    std::vector<ObjectDescription> found;
    std::set<std::tuple<std::string, std::string, std::string>> seen;
    for (const auto& [name, source] : sources()) {
        for (auto& object : source(model, job, query)) {
            // The key is copied into the set before the object is moved. If sources "a" and "b"
            // both describe the same *PGM, "a" is asked first and the description from "b" is
            // dropped.
            if (seen.emplace(object.library, object.name, object.type).second) found.push_back(std::move(object));
        }
    }
    // The library takes no part in the order, only the name and then the type.
    std::sort(found.begin(), found.end(), [](const ObjectDescription& a, const ObjectDescription& b) {
        return std::tie(a.name, a.type) < std::tie(b.name, b.type);
    });
    return found;
}

std::optional<ObjectDescription> findObject(HostModel& model, const HostJob& job, const std::string& library,
                                            const std::string& name, const std::string& type) {
    // An empty name or type widens the query, as in findObjects, and the first of the sorted
    // matches is returned.
    auto found = findObjects(model, job, ObjectQuery{library, name, type});
    if (found.empty()) return std::nullopt;
    return found.front();
}

SizeInUnits sizeInUnits(std::uint64_t bytes) {
    constexpr std::uint64_t kLargestInBytes = 999'999'999;
    if (bytes <= kLargestInBytes) return {static_cast<std::uint32_t>(bytes), 1};
    // Rounds up, so a started kilobyte counts as a whole one: 1,000,000,000 bytes become 976,563
    // units of 1024.
    return {static_cast<std::uint32_t>((bytes + 1023) / 1024), 1024};
}

std::string dateTimeField(const std::optional<HostDateTime>& value) {
    return value ? centuryDateTime(*value).value_or("") : "";
}

bool isObjectType(const std::string& type) {
    // The match is exact, so the type needs its asterisk and upper case; "*pgm" is not found.
    static const std::set<std::string> types = {
        "*ALRTBL", "*AUTL",   "*BNDDIR", "*CFGL",  "*CHTFMT", "*CLD",    "*CLS",    "*CMD",   "*CNNL",  "*COSD",
        "*CRQD",   "*CSI",    "*CSPMAP", "*CSPTBL", "*CTLD",  "*DEVD",   "*DOC",    "*DTAARA", "*DTADCT", "*DTAQ",
        "*EDTD",   "*EXITRG", "*FCT",    "*FILE",  "*FLR",    "*FNTRSC", "*FORMDF", "*FTR",   "*GSS",   "*IGCDCT",
        "*IMGCLG", "*IPXD",   "*JOBD",   "*JOBQ",  "*JOBSCD", "*JRN",    "*JRNRCV", "*LIB",   "*LIND",  "*LOCALE",
        "*MEDDFN", "*MENU",   "*MGTCOL", "*MODD",  "*MODULE", "*MSGF",   "*MSGQ",   "*M36",   "*NODGRP", "*NODL",
        "*NTBD",   "*NWID",   "*NWSCFG", "*NWSD",  "*OUTQ",   "*OVL",    "*PAGDFN", "*PAGSEG", "*PDG",   "*PGM",
        "*PNLGRP", "*PRDAVL", "*PRDDFN", "*PRDLOD", "*PSFCFG", "*QMFORM", "*QMQRY",  "*QRYDFN", "*RCT",   "*S36",
        "*SBSD",   "*SCHIDX", "*SPADCT", "*SQLPKG", "*SQLUDT", "*SRVPGM", "*SSND",  "*SVRSTG", "*TBL",   "*TIMZON",
        "*USRIDX", "*USRPRF", "*USRQ",   "*USRSPC", "*VLDL",  "*WSCST"};
    return types.contains(type);
}

bool libraryExistsFor(HostModel& model, const HostJob&, const std::string& library) {
    return library == "QTEMP" || model.libraryExists(library);
}

}  // namespace halixsim
