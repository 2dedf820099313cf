// QSYS/QUSROBJD, retrieve object description: formats OBJD0100 (90 bytes),
// OBJD0200 (180), OBJD0300 (460) and OBJD0400 (667) of any object of the
// catalogue. Parameters: receiver, receiver length, format, qualified object
// name (*LIBL and *CURLIB allowed), object type; optional error code and
// ASP control (24 bytes; only the system ASP is searched). A run may report
// the size of objects as 0 (--zero-object-size). Failures: CPF3C24
// receiver length below 8, CPF3C21 format, CPF3C31 object type, CPF3C3C ASP
// control, CPF9810 library, CPF9801 object.
#include "host_model.h"
#include "host_programs.h"
#include "message_catalog.h"
#include "object_catalogue.h"
#include "sim_settings.h"
#include "system_api.h"

namespace halixsim {

namespace {

// Each format extends the one before it, so these lengths are also the offsets where the next
// format's fields begin.
constexpr std::size_t kObjd0100 = 90;
constexpr std::size_t kObjd0200 = 180;
constexpr std::size_t kObjd0300 = 460;
constexpr std::size_t kObjd0400 = 667;
constexpr std::int32_t kAspControlLength = 24;
constexpr char kSystemName[] = "HALIXSIM";

// Writes from offset 8; the first 8 bytes of the layout hold the bytes returned and bytes
// available. The last field ends at 77 + 13 = 90, the length of OBJD0100.
void describe0100(HostArea& a, const ObjectDescription& o) {
    a.text(8, o.name, 10).text(18, o.library, 10).text(28, o.type, 10).text(38, o.library, 10);
    a.i32(48, 1);
    a.text(52, o.owner, 10).text(62, o.domain, 2).text(64, dateTimeField(o.created), 13).text(77, dateTimeField(o.changed), 13);
}

void describe0200(HostArea& a, const ObjectDescription& o) {
    a.text(90, o.attribute, 10).text(100, o.text, 50);
    a.text(150, o.sourceFile, 10).text(160, o.sourceLibrary, 10).text(170, o.sourceMember, 10);
}

void describe0300(HostArea& a, const ObjectDescription& o, const SimSettings& settings) {
    // The source date is left blank for an object without a source file; otherwise the object's
    // change time stands in for it.
    a.text(180, o.sourceFile.empty() ? "" : dateTimeField(o.changed), 13);
    a.text(219, o.creator, 10).text(229, kSystemName, 8);
    a.i32(244, 0).i32(248, 0);  // never saved
    a.text(252, "*KEEP", 10);
    a.text(390, systemLevel(settings.serverVersion), 9);
    a.text(423, "0", 1);
}

void describe0400(HostArea& a, const ObjectDescription& o) {
    a.text(467, "N", 1).i32(468, 0);
    // The size goes out as two 32-bit fields, and the reader multiplies units by multiplier to get
    // the bytes.
    SizeInUnits size = sizeInUnits(o.size);
    a.u32(472, size.units).u32(476, size.multiplier);
    a.text(480, "N", 1).text(481, "1", 1).text(482, "0", 1).text(493, "0", 1);
    a.text(507, "*NONE", 10).text(517, "*NONE", 10).text(527, "0", 1).text(548, "0", 1).text(563, "0", 1);
    a.i32(564, 0).i32(568, 1).i32(572, 1);
    a.text(576, "*SYSBAS", 10).text(586, "*SYSBAS", 10).text(596, "0", 1).text(597, "0", 1);
    a.fill(598, 2, 0x00).i32(600, 0).text(604, "0", 1);
    a.text(605, "*NONE", 10).text(615, "*NONE", 10);
    a.fill(665, 2, 0x00);
}

// Checks the parameters in order, finds the object, then builds the whole description before the
// receiver is filled, so a refused request returns no partial data.
CallOutcome qusrobjd(CallContext& context, std::vector<ProgramParameter>& parameters) {
    ApiCall call(context, parameters, 5, 7, 5);
    if (auto refusal = call.refused()) return *refusal;
    std::int32_t length = call.integer(1);
    if (length < 8) return call.fail(receiverLengthNotValid());
    std::string format = call.name(2, 0, 8);
    // The size also serves as the validity check, with 0 for an unknown format, and later decides
    // which sections are written.
    std::size_t size = format == "OBJD0100" ? kObjd0100
                       : format == "OBJD0200" ? kObjd0200
                       : format == "OBJD0300" ? kObjd0300
                       : format == "OBJD0400" ? kObjd0400
                                              : 0;
    if (size == 0) return call.fail(formatNotValid(format));
    std::string name = call.name(3, 0, 10);
    std::string library = call.name(3, 10, 10);
    std::string type = call.name(4, 0, 10);
    if (!isObjectType(type)) return call.fail({"CPF3C31", {{type, 10}}});
    // Parameters are read by index from 0 but reported by position from 1, hence 6 here and 7 in
    // the message. Of the control structure, just the length is checked.
    if (call.given(6) && call.integer(6) != kAspControlLength) return call.fail(parameterNotValid(7));

    std::optional<ObjectDescription> object;
    // The search callback has a side effect: it keeps the description it finds in object, so the
    // match need not be looked up a second time.
    ObjectPlace place = locateObject(call, library, name, type, [&](const std::string& candidate) {
        object = findObject(call.model(), call.job(), candidate, name, type);
        return object.has_value();
    });
    // This return must come before object is dereferenced below, since a failed search can leave
    // it empty.
    if (place.failure) return call.fail(*place.failure);
    // Must run before describe0400, which writes the size; the shorter formats do not carry it.
    for (const auto& zeroed : context.settings.zeroSizeObjects)
        if (zeroed == "*ALL" || zeroed == object->name) object->size = 0;  // as a test asks (--zero-object-size)

    HostArea area(size, call.ccsid());
    describe0100(area, *object);
    // Sections add up by size: OBJD0300 (460) passes the tests against 90 and 180 but not the one
    // against 460, so it gets the first three.
    if (size > kObjd0100) describe0200(area, *object);
    if (size > kObjd0200) describe0300(area, *object, context.settings);
    if (size > kObjd0300) describe0400(area, *object);
    call.fillReceiver(0, length, area.take());
    return call.succeed();
}

const RegisterMessages kObjectDescriptionMessages{{
    {"CPF3C31", "15", 40, "QCPFMSG", "QSYS", "Object type &1 is not valid."},
}};

// The constructor just stores this function; QUSROBJD enters the registry when builtIn() is first
// called.
const RegisterPrograms kObjectDescriptionApi{"object description API", [](ProgramRegistry& registry) {
    registry.addProgram("QSYS", "QUSROBJD", qusrobjd);
}};

}  // namespace

}  // namespace halixsim
