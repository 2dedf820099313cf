// QSYS/QSYRUSRI, retrieve user information of a stored profile: formats
// USRI0100 (83 bytes: sign-on and password), USRI0200 (104: class,
// authorities, group; no supplemental groups) and USRI0300 (the fixed part to
// 846, then the home directory and the locale path). Parameters: receiver,
// receiver length, format, user profile (*CURRENT: the job's user), error
// code. Failures: CPF3C24 receiver length below 8, CPF3C21 format, CPF2204
// profile not found.
//
// What the store does not keep is the same for every profile: user class
// *USER without special authorities, no group, password changed on
// 2024-01-01 and never expiring by date, the system values for the rest.
#include "host_model.h"
#include "host_programs.h"
#include "host_text.h"
#include "message_catalog.h"
#include "system_api.h"

namespace halixsim {

namespace {

constexpr std::size_t kUsri0100 = 83;
constexpr std::size_t kUsri0200 = 104;
constexpr std::size_t kUsri0300Fixed = 846;
constexpr std::size_t kHomeDirectory = 848;  // the fixed part rounded up to 4
static_assert(kHomeDirectory >= kUsri0300Fixed && kHomeDirectory % 4 == 0);
constexpr std::size_t kPathHeader = 32;
constexpr std::size_t kLocalePathLength = 10;
constexpr HostDateTime kPasswordChanged{2024, 1, 1};

// A stable user ID number for the profile (100 and up).
std::uint32_t userIdNumber(const std::string& user) {
    std::uint32_t hash = 2166136261u;
    for (unsigned char c : user) hash = (hash ^ c) * 16777619u;
    return 100 + hash % 100000;
}

// Offsets 8 to 72, shared by USRI0100 and USRI0300.
void putSignonPart(HostArea& a, const UserProfile& profile) {
    a.text(8, profile.userId, 10).text(18, "", 13).fill(31, 1, 0x00).i32(32, 0);
    a.text(36, profile.disabled ? "*DISABLED" : "*ENABLED", 10);
    a.u64(46, toTimestamp(kPasswordChanged).value_or(0));
    a.text(54, "N", 1).fill(55, 1, 0x00).i32(56, 0).u64(60, 0).i32(68, 0);
    a.text(72, profile.passwordExpired ? "Y" : "N", 1);
}

Bytes usri0100(const UserProfile& profile, std::uint16_t ccsid) {
    HostArea a(kUsri0100, ccsid, 0x00);
    putSignonPart(a, profile);
    a.text(73, "*SYSVAL", 10);
    return a.take();
}

Bytes usri0200(const UserProfile& profile, std::uint16_t ccsid) {
    HostArea a(kUsri0200, ccsid, 0x00);
    a.text(8, profile.userId, 10).text(18, "*USER", 10).text(28, std::string(15, 'N'), 15);
    a.text(43, "*NONE", 10).text(53, "*USRPRF", 10).text(63, "*NONE", 10).text(73, "*NO", 10).text(83, "*PRIVATE", 10);
    a.u32(96, kUsri0200).u32(100, 0);
    return a.take();
}

Bytes usri0300(const UserProfile& profile, std::uint16_t ccsid) {
    Bytes home = toHost("/home/" + profile.userId, ccsid);
    std::size_t locale = kHomeDirectory + kPathHeader + home.size();
    std::size_t groups = locale + kLocalePathLength;
    HostArea a(groups, ccsid, 0x00);
    putSignonPart(a, profile);
    a.text(73, "*USER", 10).text(83, std::string(15, 'N'), 15);
    a.text(98, "*NONE", 10).text(108, "*USRPRF", 10).text(118, "*NONE", 10).text(128, "*SYSVAL", 10);
    a.text(138, profile.currentLibrary.empty() ? "*CRTDFT" : profile.currentLibrary, 10);
    a.text(148, "MAIN", 10).text(158, "*LIBL", 10).text(168, "*NONE", 10).text(178, "", 10);
    a.text(188, "*NO", 10).text(198, profile.text, 50);
    a.text(248, "*SYSVAL", 10).text(258, "*SYSVAL", 10).text(268, "*SYSVAL", 10);
    a.i32(280, -1).i32(284, 1024).text(288, "3", 1);
    a.text(289, "QDFTJOBD", 10).text(299, "QGPL", 10).text(309, "", 15);
    a.text(324, profile.userId, 10).text(334, "QUSRSYS", 10).text(344, "*NOTIFY", 10).i32(356, 0);
    a.text(360, "*WRKSTN", 10).text(370, "", 10).text(380, "*WRKSTN", 10).text(390, "*SYSVAL", 10);
    a.text(400, "*SYSVAL", 10).text(410, "", 10).text(420, "*SYSVAL", 10).text(430, "*SYSVAL", 10);
    a.u32(440, profile.jobCcsid).text(444, std::string(36, 'N'), 36);
    a.text(480, "*SYSVAL", 10).text(490, "", 10).text(500, "*NONE", 10).text(510, std::string(64, 'N'), 64);
    a.text(574, "*PRIVATE", 10);
    a.u32(584, static_cast<std::uint32_t>(groups)).u32(588, 0);
    a.u32(592, userIdNumber(profile.userId)).u32(596, 0);
    a.u32(600, kHomeDirectory).u32(604, static_cast<std::uint32_t>(kPathHeader + home.size()));
    a.text(608, "NY" + std::string(14, 'N'), 16);
    a.u32(624, static_cast<std::uint32_t>(locale)).u32(628, kLocalePathLength);
    a.text(632, "0", 1).text(633, "0", 1).text(634, "*SYSVAL", 10);
    a.text(660, "Y", 1).text(661, "*SYSVAL", 10).text(671, "0", 1).i32(672, 0).text(684, "*NONE", 10);
    a.u64(696, ~std::uint64_t{0}).u64(704, 1024);
    a.text(720, "0", 1).text(721, "0", 1).text(812, "N", 1).text(813, "N", 1).text(832, "0", 1).text(833, "", 13);
    // The home directory: CCSID, country, language, flags, length, delimiter, path.
    a.u32(kHomeDirectory, ccsid).text(kHomeDirectory + 4, "US", 2).text(kHomeDirectory + 6, "ENU", 3);
    a.u32(kHomeDirectory + 16, static_cast<std::uint32_t>(home.size())).text(kHomeDirectory + 20, "/", 2);
    a.raw(kHomeDirectory + kPathHeader, home);
    a.text(locale, "*SYSVAL", kLocalePathLength);
    return a.take();
}

CallOutcome qsyrusri(CallContext& context, std::vector<ProgramParameter>& parameters) {
    ApiCall call(context, parameters, 5, 5, 4);
    if (auto refusal = call.refused()) return *refusal;
    std::int32_t length = call.integer(1);
    if (length < 8) return call.fail(receiverLengthNotValid());
    std::string format = call.name(2, 0, 8);
    if (format != "USRI0100" && format != "USRI0200" && format != "USRI0300")
        return call.fail(formatNotValid(format));
    std::string user = call.name(3, 0, 10);
    if (user == "*CURRENT") user = context.job.user;
    auto profile = context.model.user(user);
    if (!profile) return call.fail({"CPF2204", {{user, 10}}});
    Bytes info = format == "USRI0100"   ? usri0100(*profile, call.ccsid())
                 : format == "USRI0200" ? usri0200(*profile, call.ccsid())
                                        : usri0300(*profile, call.ccsid());
    call.fillReceiver(0, length, std::move(info));
    return call.succeed();
}

const RegisterMessages kUserInformationMessages{{
    {"CPF2204", "15", 40, "QCPFMSG", "QSYS", "User profile &1 not found."},
}};

const RegisterPrograms kUserInformationApi{"user information API", [](ProgramRegistry& registry) {
    registry.addProgram("QSYS", "QSYRUSRI", qsyrusri);
}};

}  // namespace

}  // namespace halixsim
