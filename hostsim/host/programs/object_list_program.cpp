// DAZAR/QVDEOBJL, the workstation tools' own list program: lists the objects
// of the catalogue into a user space and copies the start of it into the
// receiver (layout and parameters in hlx/host_lists.h).
//
// Object name: a name, a generic name (prefix*), *ALL; for type *LIB also
// *LIBL, *USRLIBL, *CURLIB and *ALLUSR (the job's libraries, or the user
// libraries). Library: a name, *LIBL, *CURLIB, *USRLIBL, *ALL or *ALLUSR.
// Type: an object type or *ALL. Entries come library by library (in list
// order for the library list, by name otherwise), then by name and type.
// Every object is listed with information status blank (the caller may see
// all of them); the authority control is checked but selects nothing away,
// the selection control selects or omits by status.
// Failures: CPF3C24 receiver length below 8, CPF3C21 format, CPF3C31 type,
// CPF3C3C a parameter (with its number), CPF9810 a library.
#include <algorithm>

#include "generic_list_header.h"
#include "hlx/host_lists.h"
#include "host_model.h"
#include "host_programs.h"
#include "host_text.h"
#include "object_catalogue.h"
#include "system_api.h"
#include "user_spaces.h"

namespace halixsim {

namespace {

namespace header = hlx::hostlists::header;
namespace list = hlx::hostlists::objectlist;

// The defaults serve a call without a selection control: with an empty status list selected()
// keeps every object, whatever omit says.
struct StatusSelection {
    bool omit = true;
    std::string statuses;  // empty: every status
};

struct ListRequest {
    std::string format;
    // Bytes of one list entry, derived from the format; 0 marks an unknown format. entry() tells
    // the formats apart by this size alone.
    std::size_t entrySize = 0;
    std::string objectName, library, type;
    StatusSelection selection;
};

// Decides what *ALLUSR covers. A name that does not start with Q counts as the user's unless it is
// in the first list; a Q name counts when it is in the second list or starts with QUSRV. So PAYLIB
// and QGPL pass, while QSYS and #RPGLIB do not.
bool isUserLibrary(const std::string& name) {
    static const std::vector<std::string> excluded = {"#CGULIB", "#COBLIB", "#DFULIB", "#DSULIB",
                                                      "#RPGLIB", "#SDALIB", "#SEULIB"};
    static const std::vector<std::string> userQ = {"QDSNX", "QGPL", "QGPL38", "QPFRDATA", "QRCL",
                                                   "QS36F", "QUSER38", "QUSRINFSKR", "QUSRSYS"};
    if (std::find(excluded.begin(), excluded.end(), name) != excluded.end()) return false;
    if (!name.starts_with("Q")) return true;
    return std::find(userQ.begin(), userQ.end(), name) != userQ.end() || name.starts_with("QUSRV");
}

bool nameMatches(const std::string& pattern, const std::string& name) {
    if (pattern == "*ALL") return true;
    // The size test keeps a lone * from becoming an empty prefix that would match every name; it
    // is compared literally below. ABC* gives the prefix ABC, so it takes ABC itself as well as
    // ABCD.
    if (pattern.size() > 1 && pattern.back() == '*') return name.starts_with(pattern.substr(0, pattern.size() - 1));
    return pattern == name;
}

// Libraries are themselves objects of type *LIB in QSYS, so the catalogue is queried for those,
// with an empty name that leaves the name open.
std::vector<std::string> allLibraries(ApiCall& call, bool userOnly) {
    std::vector<std::string> names;
    for (const auto& library : findObjects(call.model(), call.job(), ObjectQuery{"QSYS", "", "*LIB"}))
        if (!userOnly || isUserLibrary(library.name)) names.push_back(library.name);
    return names;
}

// The libraries a special value (or a name) stands for, in listing order.
std::optional<std::vector<std::string>> librariesOf(ApiCall& call, const std::string& library) {
    const HostJob& job = call.job();
    if (library == "*LIBL") return job.searchOrder();
    if (library == "*CURLIB") return searchedLibraries(job, library);
    // For *CURLIB searchedLibraries() falls back to QGPL when the job has no current library; here
    // a missing current library is simply left out of the list.
    if (library == "*USRLIBL") {
        std::vector<std::string> part;
        if (!job.currentLibrary.empty()) part.push_back(job.currentLibrary);
        part.insert(part.end(), job.userLibraries.begin(), job.userLibraries.end());
        return part;
    }
    if (library == "*ALL" || library == "*ALLUSR") return allLibraries(call, library == "*ALLUSR");
    // Anything but the special values above is tested as a library name. Nullopt means the library
    // does not exist, which the caller must keep apart from an empty vector, a valid answer with
    // nothing to list.
    if (!libraryExistsFor(call.model(), job, library)) return std::nullopt;
    return std::vector<std::string>{library};
}

std::vector<ObjectDescription> collect(ApiCall& call, const ListRequest& request, const std::vector<std::string>& libraries) {
    std::vector<ObjectDescription> objects;
    // With type *LIB these four values in the object part name sets of libraries. The libraries
    // then become the entries themselves instead of the places to search, and the libraries
    // argument goes unused.
    bool libraryNames = request.type == "*LIB" &&
                        (request.objectName == "*LIBL" || request.objectName == "*USRLIBL" ||
                         request.objectName == "*CURLIB" || request.objectName == "*ALLUSR");
    if (libraryNames) {
        std::vector<std::string> names = librariesOf(call, request.objectName).value_or(std::vector<std::string>{});
        // A name in the list for which findObject() gives no *LIB object is skipped without an
        // error; the others keep the order of the list.
        for (const auto& name : names)
            if (auto library = findObject(call.model(), call.job(), "QSYS", name, "*LIB")) objects.push_back(*library);
        return objects;
    }
    // An exact name goes into the query, so the source can narrow the search. *ALL and generic
    // names leave the query's name empty, meaning no restriction, and are sifted by nameMatches()
    // afterwards; type *ALL becomes an empty type in the same way.
    bool exact = request.objectName != "*ALL" && !request.objectName.ends_with("*");
    for (const auto& library : libraries) {
        ObjectQuery query{library, exact ? request.objectName : "", request.type == "*ALL" ? "" : request.type};
        for (auto& object : findObjects(call.model(), call.job(), query))
            if (nameMatches(request.objectName, object.name)) objects.push_back(std::move(object));
    }
    return objects;
}

// Each longer format begins with the fields of the shorter one, so the entry is filled in stages
// and returned once its size is reached. The area is exactly entrySize long: without the early
// returns, a field of a longer format would run past its end and HostArea would throw. Formats
// 0200 and 0201 share a size and give the same bytes.
Bytes entry(const ObjectDescription& o, const ListRequest& request, std::uint16_t ccsid) {
    HostArea a(request.entrySize, ccsid);
    a.text(list::kName, o.name, 10).text(list::kLibrary, o.library, 10).text(list::kType, o.type, 10);
    if (request.entrySize == list::kEntry0100) return a.take();
    a.text(list::kStatus, "", 1).text(list::kAttribute, o.attribute, 10).text(list::kText, o.text, 50);
    a.text(list::kFileType, o.fileType, 10);
    if (request.entrySize == list::kEntry0200) return a.take();
    // The entry has 32-bit fields for the size, so it is written as a number of units and the
    // multiplier that goes with them.
    SizeInUnits size = sizeInUnits(o.size);
    a.u32(list::kSize, size.units).u32(list::kSizeMultiplier, size.multiplier);
    a.text(list::kCreated, dateTimeField(o.created), 13).text(list::kChanged, dateTimeField(o.changed), 13);
    a.text(list::kOwner, o.owner, 10).text(list::kCreator, o.creator, 10);
    return a.take();
}

// The generic header and the sections before the list data.
HostArea listHead(ApiCall& call, const ListRequest& request, std::size_t count, char status) {
    // The area ends exactly where the list data begins, so the caller can append entries directly
    // and the list offset in the header holds. Bytes that no field covers stay zero.
    HostArea a(list::kListSection, call.ccsid(), 0x00);
    writeGenericListHeader(a,
                           {request.format, list::kProgram, status, list::kInputSection, list::kInputSectionLength,
                            list::kHeaderSection, list::kHeaderSectionLength, list::kListSection, count, request.entrySize},
                           call.model(), call.ccsid());
    std::size_t at = list::kInputSection;
    // The input parameters are echoed as passed, neither converted nor upper-cased. Their widths
    // 20, 8, 20 and 10 place them at 0, 20, 28 and 48 from the start of the section, 58 bytes in
    // all; raw() pads a short parameter with zeros.
    for (auto [index, width] : {std::pair{list::kUserSpaceParameter, 20}, {list::kFormatParameter, 8},
                                {list::kObjectParameter, 20}, {list::kTypeParameter, 10}}) {
        a.raw(at, call.raw(index, 0, static_cast<std::size_t>(width)));
        at += static_cast<std::size_t>(width);
    }
    // In contrast to the echo above, these are the trimmed, upper-cased names the listing works
    // with. A special value such as *LIBL stays as it is and is not replaced by the libraries it
    // stands for.
    a.text(list::kHeaderSection, request.objectName, 10).text(list::kHeaderSection + 10, request.library, 10);
    return a;
}

// Clears the usable room behind the content, so that no earlier bytes remain there after a short
// list. With length 200, a receiver of 150 bytes and content of 120, room is 150: 120 bytes are
// copied, and bytes 120 to 149 become zero.
void copyToReceiver(ApiCall& call, std::size_t length, const Bytes& content) {
    Bytes& receiver = call.data(list::kReceiverParameter);
    std::size_t room = std::min(length, receiver.size());
    std::size_t copied = std::min(room, content.size());
    std::copy_n(content.begin(), copied, receiver.begin());
    std::fill(receiver.begin() + static_cast<std::ptrdiff_t>(copied), receiver.begin() + static_cast<std::ptrdiff_t>(room), 0x00);
}

bool validAuthorityControl(ApiCall& call) {
    namespace control = list::authority;
    std::size_t index = list::kAuthorityParameter;
    if (!call.given(index)) return true;
    std::int32_t length = call.integer(index, control::kLength);
    // The stated length must cover the fixed part and may not exceed the bytes passed. A negative
    // length fails the first test, before the cast to an unsigned type would make it huge.
    if (length < static_cast<std::int32_t>(control::kFixedLength) || static_cast<std::size_t>(length) > call.data(index).size() ||
        call.integer(index, control::kCallLevel) != 1)
        return false;
    for (auto [offsetAt, countAt] : {std::pair{control::kObjectOffset, control::kObjectCount},
                                     {control::kLibraryOffset, control::kLibraryCount}}) {
        // Held in 64 bits so that offset + 10 * count cannot overflow for a large count. Each name
        // takes 10 bytes: offset 40 with count 3 needs a length of at least 70. The offset is
        // checked even when the count is 0.
        std::int64_t offset = call.integer(index, offsetAt), count = call.integer(index, countAt);
        if (offset < static_cast<std::int64_t>(control::kFixedLength) || count < 0 || offset + 10 * count > length) return false;
        // Each entry has to be a special value, so a blank or ordinary name makes the whole
        // control invalid.
        for (std::int64_t i = 0; i < count; ++i)
            if (!call.name(index, static_cast<std::size_t>(offset + 10 * i), 10).starts_with("*")) return false;
    }
    return true;
}

// Nullopt means a malformed control, which the caller reports as parameter 8. A control that is
// left out or null gives the default selection, which keeps everything.
std::optional<StatusSelection> selectionControl(ApiCall& call) {
    namespace control = list::selection;
    std::size_t index = list::kSelectionParameter;
    if (!call.given(index)) return StatusSelection{};
    std::int32_t length = call.integer(index, control::kLength);
    std::int32_t flag = call.integer(index, control::kSelectOrOmit);
    std::int64_t offset = call.integer(index, control::kStatusOffset), count = call.integer(index, control::kStatusCount);
    if (length < static_cast<std::int32_t>(control::kFixedLength) || static_cast<std::size_t>(length) > call.data(index).size() ||
        (flag != control::kSelect && flag != control::kOmit) || offset < static_cast<std::int64_t>(control::kFixedLength) ||
        count < 0 || offset + count > length)
        return std::nullopt;
    StatusSelection selection;
    selection.omit = flag == control::kOmit;
    // Each status takes one byte, so the count is also the length of the field. A blank among them
    // matters, since it is the status the listed objects are given.
    selection.statuses = fromHost(call.raw(index, static_cast<std::size_t>(offset), static_cast<std::size_t>(count)), call.ccsid());
    return selection;
}

// An asterisk in the list stands for every status. For status blank, selecting A gives false,
// omitting A gives true, selecting * gives true and omitting * gives false.
bool selected(const StatusSelection& selection, char status) {
    if (selection.statuses.empty()) return true;
    bool named = selection.statuses.find(status) != std::string::npos || selection.statuses.find('*') != std::string::npos;
    return selection.omit ? !named : named;
}

// Reads and checks the request, resolves the libraries, collects the objects, cuts the list to
// what fits, stores it and copies the same bytes to the receiver. Every failure return comes
// before storeUserSpace(), so a rejected call does not get as far as writing the user space.
CallOutcome qvdeobjl(CallContext& context, std::vector<ProgramParameter>& parameters) {
    ApiCall call(context, parameters, list::kReceiverParameter + 1, list::kParameterCount, list::kErrorCodeParameter);
    if (auto refusal = call.refused()) return *refusal;
    std::int32_t declared = call.integer(list::kReceiverParameter);
    auto receiverLength = static_cast<std::size_t>(std::max(declared, 0));
    ListRequest request;
    request.format = call.name(list::kFormatParameter, 0, 8);
    request.entrySize = request.format == list::kFormat0100 ? list::kEntry0100
                        : request.format == list::kFormat0200 || request.format == list::kFormat0201 ? list::kEntry0200
                        : request.format == list::kFormat0300 ? list::kEntry0300
                                                              : 0;
    request.objectName = call.name(list::kObjectParameter, 0, 10);
    request.library = call.name(list::kObjectParameter, 10, 10);
    request.type = call.name(list::kTypeParameter, 0, 10);
    // A failure that the error code takes leaves a header of an empty list in the receiver.
    auto failList = [&](const ApiException& exception) {
        CallOutcome outcome = call.fail(exception);
        if (!outcome.failed && request.entrySize != 0) copyToReceiver(call, receiverLength, listHead(call, request, 0, header::kIncomplete).take());
        return outcome;
    };
    if (declared < 8) return call.fail(receiverLengthNotValid());
    // Has to come before the failures that go through failList(), because the header built there
    // needs a known entry size.
    if (request.entrySize == 0) return call.fail(formatNotValid(request.format));
    if (request.type != "*ALL" && !isObjectType(request.type)) return failList({"CPF3C31", {{request.type, 10}}});
    if (request.objectName.empty()) return failList(parameterNotValid(3));
    if (!validAuthorityControl(call)) return failList(parameterNotValid(7));
    auto selection = selectionControl(call);
    if (!selection) return failList(parameterNotValid(8));
    request.selection = *selection;

    std::string spaceName = call.name(list::kUserSpaceParameter, 0, 10);
    std::string spaceLibrary = call.name(list::kUserSpaceParameter, 10, 10);
    // The list goes to a single place, so *LIBL is refused. After that searchedLibraries() returns
    // exactly one library and front() has an element; for *CURLIB it is the current library or
    // QGPL.
    if (!isHostName(spaceName) || spaceLibrary == "*LIBL") return failList(parameterNotValid(1));
    spaceLibrary = searchedLibraries(context.job, spaceLibrary).front();
    if (!libraryExistsFor(context.model, context.job, spaceLibrary)) return failList(libraryNotFound(spaceLibrary));
    auto libraries = librariesOf(call, request.library);
    if (!libraries) return failList(libraryNotFound(request.library));

    std::vector<ObjectDescription> objects = collect(call, request, *libraries);
    // All entries have the same blank status, so the selection keeps the whole list or empties it.
    // Selecting only status A, for example, yields an empty list that is still marked complete.
    std::erase_if(objects, [&](const ObjectDescription&) { return !selected(request.selection, ' '); });
    // Counts whole entries only; the division drops any space left over. Objects beyond this
    // number are cut from the end of the list and the header says partial, while its count gives
    // the entries really written.
    std::size_t fitting = (kMaxUserSpaceSize - list::kListSection) / request.entrySize;
    char status = objects.size() > fitting ? header::kPartial : header::kComplete;
    std::size_t count = std::min(objects.size(), fitting);
    Bytes content = listHead(call, request, count, status).take();
    // The content starts out as long as kListSection, so entry i lands at kListSection + i *
    // entrySize, as a reader of the header will compute it.
    for (std::size_t i = 0; i < count; ++i) {
        Bytes one = entry(objects[i], request, call.ccsid());
        content.insert(content.end(), one.begin(), one.end());
    }
    UserSpaceAttributes attributes;
    attributes.extendedAttribute = list::kProgram;
    attributes.owner = context.job.user;
    storeUserSpace(context.model, context.job, spaceLibrary, spaceName, content, attributes);
    copyToReceiver(call, receiverLength, content);
    return call.succeed();
}

// Constructing this namespace-scope object hands over the callback that ties qvdeobjl to its
// library and program name.
const RegisterPrograms kObjectListProgram{"object list program", [](ProgramRegistry& registry) {
    registry.addProgram(list::kProgramLibrary, list::kProgram, qvdeobjl);
}};

}  // namespace

}  // namespace halixsim
