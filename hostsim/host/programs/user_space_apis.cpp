// The user space APIs of QSYS over the user spaces of the store:
//  QUSCRTUS  create: name (20), extended attribute, size (1 to 16,776,704),
//            initial value, public authority, text, replace, error code;
//            optional domain, transfer size and optimum alignment. *CURLIB is
//            the current library (QGPL when none); every space grows when
//            written past its end. CPF9870 when it exists and replace is *NO.
//  QUSDLTUS  delete: name, error code.
//  QUSPTRUS  pointer: name, pointer (16, out), optional error code. A pointer
//            does not survive the trip to a workstation: 16 bytes of 0x00
//            come back once the space is found.
//  QUSRTVUS  retrieve: name, starting position (1-based), length, receiver,
//            optional error code. CPF3C14 when the range runs past the end.
//  QUSCHGUS  change: name, starting position, length, data, force ('0',
//            '1', '2'), optional error code.
//  QUSRUSAT  attributes, format SPCA0100 (24 bytes): size, auto-extendible,
//            initial value, library.
// Names may be qualified with *LIBL or *CURLIB (not on create: *LIBL there
// is CPF3C3C). Missing spaces give CPF9801 (type USRSPC), missing libraries
// CPF9810, values out of range CPF3C3C with the parameter's number.
#include <algorithm>

#include "host_model.h"
#include "host_programs.h"
#include "message_catalog.h"
#include "object_catalogue.h"
#include "system_api.h"
#include "user_spaces.h"

namespace halixsim {

namespace {

constexpr std::size_t kPointerLength = 16;
constexpr std::size_t kSpca0100 = 24;
constexpr char kType[] = "*USRSPC";

bool isPublicAuthority(const std::string& value) {
    return value == "*ALL" || value == "*CHANGE" || value == "*EXCLUDE" || value == "*LIBCRTAUT" || value == "*USE" ||
           isHostName(value);  // an authorization list
}

// The library holding the space named by parameter `index`, or the failure.
ObjectPlace locateSpace(ApiCall& call, std::size_t index) {
    std::string name = call.name(index, 0, 10);
    return locateObject(call, call.name(index, 10, 10), name, kType, [&](const std::string& library) {
        return userSpaceInfo(call.model(), call.job(), library, name).has_value();
    });
}

CallOutcome quscrtus(CallContext& context, std::vector<ProgramParameter>& parameters) {
    ApiCall call(context, parameters, 8, 11, 7);
    if (auto refusal = call.refused()) return *refusal;
    std::string name = call.name(0, 0, 10), library = call.name(0, 10, 10);
    if (!isHostName(name) || library == "*LIBL") return call.fail(parameterNotValid(1));
    if (library == "*CURLIB") library = searchedLibraries(context.job, library).front();
    std::int32_t size = call.integer(2);
    if (size < 1 || static_cast<std::size_t>(size) > kMaxUserSpaceSize) return call.fail(parameterNotValid(3));
    UserSpaceAttributes attributes;
    attributes.extendedAttribute = call.name(1, 0, 10);
    attributes.initialValue = call.raw(3, 0, 1)[0];
    attributes.publicAuthority = call.name(4, 0, 10);
    if (!isPublicAuthority(attributes.publicAuthority)) return call.fail(parameterNotValid(5));
    attributes.text = call.text(5, 0, 50);
    std::string replace = call.name(6, 0, 10);
    if (replace != "*YES" && replace != "*NO") return call.fail(parameterNotValid(7));
    std::string domain = call.given(8) ? call.name(8, 0, 10) : "*DEFAULT";
    if (domain != "*DEFAULT" && domain != "*USER" && domain != "*SYSTEM") return call.fail(parameterNotValid(9));
    attributes.domain = domain == "*SYSTEM" ? "*SYSTEM" : "*USER";
    if (call.given(10) && call.text(10, 0, 1) != "0" && call.text(10, 0, 1) != "1") return call.fail(parameterNotValid(11));
    attributes.owner = context.job.user;
    if (!libraryExistsFor(context.model, context.job, library)) return call.fail(libraryNotFound(library));
    SpaceStatus status = createUserSpace(context.model, context.job, library, name, static_cast<std::size_t>(size),
                                         attributes, replace == "*YES");
    if (status == SpaceStatus::kExists) return call.fail({"CPF9870", {{name, 10}, {library, 10}, {"USRSPC", 7}}});
    return call.succeed();
}

CallOutcome qusdltus(CallContext& context, std::vector<ProgramParameter>& parameters) {
    ApiCall call(context, parameters, 2, 2, 1);
    if (auto refusal = call.refused()) return *refusal;
    ObjectPlace place = locateSpace(call, 0);
    if (place.failure) return call.fail(*place.failure);
    deleteUserSpace(context.model, context.job, place.library, call.name(0, 0, 10));
    return call.succeed();
}

CallOutcome qusptrus(CallContext& context, std::vector<ProgramParameter>& parameters) {
    ApiCall call(context, parameters, 2, 3, 2);
    if (auto refusal = call.refused()) return *refusal;
    ObjectPlace place = locateSpace(call, 0);
    if (place.failure) return call.fail(*place.failure);
    Bytes& pointer = call.data(1);
    std::fill_n(pointer.begin(), std::min(pointer.size(), kPointerLength), 0x00);
    return call.succeed();
}

CallOutcome qusrtvus(CallContext& context, std::vector<ProgramParameter>& parameters) {
    ApiCall call(context, parameters, 4, 5, 4);
    if (auto refusal = call.refused()) return *refusal;
    std::int32_t start = call.integer(1), length = call.integer(2);
    if (start < 1) return call.fail(parameterNotValid(2));
    if (length < 0) return call.fail(parameterNotValid(3));
    ObjectPlace place = locateSpace(call, 0);
    if (place.failure) return call.fail(*place.failure);
    std::string name = call.name(0, 0, 10);
    Bytes data;
    SpaceStatus status = readUserSpace(context.model, context.job, place.library, name,
                                       static_cast<std::size_t>(start - 1), static_cast<std::size_t>(length), data);
    if (status == SpaceStatus::kOutOfRange) return call.fail({"CPF3C14", {{name, 10}, {place.library, 10}}});
    if (status == SpaceStatus::kNotFound) return call.fail(objectNotFound(name, place.library, kType));
    Bytes& receiver = call.data(3);
    std::copy_n(data.begin(), std::min(data.size(), receiver.size()), receiver.begin());
    return call.succeed();
}

CallOutcome quschgus(CallContext& context, std::vector<ProgramParameter>& parameters) {
    ApiCall call(context, parameters, 5, 6, 5);
    if (auto refusal = call.refused()) return *refusal;
    std::int32_t start = call.integer(1), length = call.integer(2);
    if (start < 1) return call.fail(parameterNotValid(2));
    if (length < 0 || static_cast<std::size_t>(length) > call.data(3).size()) return call.fail(parameterNotValid(3));
    std::string force = call.text(4, 0, 1);
    if (force != "0" && force != "1" && force != "2") return call.fail(parameterNotValid(5));
    ObjectPlace place = locateSpace(call, 0);
    if (place.failure) return call.fail(*place.failure);
    std::string name = call.name(0, 0, 10);
    Bytes data(call.data(3).begin(), call.data(3).begin() + length);
    SpaceStatus status = writeUserSpace(context.model, context.job, place.library, name,
                                        static_cast<std::size_t>(start - 1), data);
    if (status == SpaceStatus::kOutOfRange) return call.fail({"CPF3C14", {{name, 10}, {place.library, 10}}});
    if (status == SpaceStatus::kNotFound) return call.fail(objectNotFound(name, place.library, kType));
    return call.succeed();
}

CallOutcome qusrusat(CallContext& context, std::vector<ProgramParameter>& parameters) {
    ApiCall call(context, parameters, 5, 5, 4);
    if (auto refusal = call.refused()) return *refusal;
    std::int32_t length = call.integer(1);
    if (length < 8) return call.fail(receiverLengthNotValid());
    std::string format = call.name(2, 0, 8);
    if (format != "SPCA0100") return call.fail(formatNotValid(format));
    ObjectPlace place = locateSpace(call, 3);
    if (place.failure) return call.fail(*place.failure);
    auto info = userSpaceInfo(context.model, context.job, place.library, call.name(3, 0, 10));
    if (!info) return call.fail(objectNotFound(call.name(3, 0, 10), place.library, kType));
    HostArea area(kSpca0100, call.ccsid());
    area.u32(8, static_cast<std::uint32_t>(info->size)).text(12, "1", 1).fill(13, 1, info->attributes.initialValue);
    area.text(14, place.library, 10);
    call.fillReceiver(0, length, area.take());
    return call.succeed();
}

const RegisterMessages kUserSpaceMessages{{
    {"CPF3C14", "15", 40, "QCPFMSG", "QSYS", "Range of the data asked for runs past the end of user space &1 in &2."},
    {"CPF9870", "15", 40, "QCPFMSG", "QSYS", "Object &1 type *&3 already exists in library &2."},
}};

const RegisterPrograms kUserSpaceApis{"user space APIs", [](ProgramRegistry& registry) {
    registry.addProgram("QSYS", "QUSCRTUS", quscrtus);
    registry.addProgram("QSYS", "QUSDLTUS", qusdltus);
    registry.addProgram("QSYS", "QUSPTRUS", qusptrus);
    registry.addProgram("QSYS", "QUSRTVUS", qusrtvus);
    registry.addProgram("QSYS", "QUSCHGUS", quschgus);
    registry.addProgram("QSYS", "QUSRUSAT", qusrusat);
}};

}  // namespace

}  // namespace halixsim
