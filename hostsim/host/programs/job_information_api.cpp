// QSYS/QUSRJOBI, retrieve job information of the caller's job: formats
// JOBI0100 (86 bytes: priorities), JOBI0400 (564: attributes with the date
// and time formats and CCSIDs, from the system values) and JOBI0700 (the
// library list). Parameters: receiver, receiver length, format, qualified
// job name ("*" the current job, "*INT" by the internal identifier; another
// active job by its qualified name),
// internal job identifier; optional error code and reset-statistics flag.
// Failures: CPF3C24 receiver length below 8, CPF3C21 format, CPF3C53 job
// not found, CPF3C52 internal identifier of no job.
#include <cstdio>

#include "active_jobs.h"
#include "host_model.h"
#include "host_programs.h"
#include "host_text.h"
#include "message_catalog.h"
#include "system_api.h"

namespace halixsim {

namespace {

constexpr std::size_t kJobi0100 = 86;
constexpr std::size_t kJobi0400 = 564;
constexpr std::size_t kJobi0700Header = 80;
constexpr std::size_t kLibraryEntry = 11;

// The job's internal identifier: ten 0x00 bytes and the job number.
Bytes internalIdentifier(const HostJob& job, std::uint16_t ccsid) {
    Bytes id(10, 0x00);
    Bytes number = toHostField(job.number, 6, ccsid);
    id.insert(id.end(), number.begin(), number.end());
    return id;
}

std::string systemValueOr(HostModel& model, const std::string& name, const std::string& otherwise) {
    auto value = model.systemValue(name);
    return value && !value->empty() ? *value : otherwise;
}

void putJobHeader(HostArea& a, const HostJob& job, std::uint16_t ccsid) {
    a.text(8, job.name, 10).text(18, job.user, 10).text(28, job.number, 6);
    a.raw(34, internalIdentifier(job, ccsid));
    a.text(50, "*ACTIVE", 10).text(60, "B", 1).text(61, "", 1);
}

Bytes jobi0100(const HostJob& job, std::uint16_t ccsid) {
    HostArea a(kJobi0100, ccsid);
    putJobHeader(a, job, ccsid);
    a.fill(62, 2, 0x00).i32(64, 20).i32(68, 5000).i32(72, 30).text(76, "*YES", 10);
    return a.take();
}

std::string serverTypeOf(const HostJob& job) {
    if (job.name == "QZRCSRVS") return "QIBM_OS400_QZBS_SVR_RMTCMD";
    if (job.name == "QZSCSRVS") return "QIBM_OS400_QZBS_SVR_CENTRAL";
    return "";
}

Bytes jobi0400(HostModel& model, const HostJob& job, std::uint16_t ccsid) {
    HostArea a(kJobi0400, ccsid);
    putJobHeader(a, job, ccsid);
    std::string started = centuryDateTime(job.started).value_or("");
    a.text(62, started, 13).text(75, started, 13);
    a.text(103, "QDFTJOBD", 10).text(113, "QGPL", 10);
    a.text(155, "*RQD", 10).text(165, "*NO", 10).text(175, "*NORMAL", 10).text(185, "*NONE", 10);
    a.text(195, "*SYSRQS", 13).text(208, "*KEEP", 10);
    a.text(218, systemValueOr(model, "QDATSEP", "/"), 1);
    a.text(219, "*" + systemValueOr(model, "QDATFMT", "MDY"), 4);
    a.text(299, systemValueOr(model, "QTIMSEP", ":"), 1);
    a.u32(300, job.ccsid);
    a.fill(304, 8, 0x00);  // not scheduled
    a.text(312, "*NONE", 10).text(322, "*HEX", 10);
    a.text(342, systemValueOr(model, "QLANGID", "ENU"), 3).text(345, systemValueOr(model, "QCNTRYID", "US"), 2);
    a.text(348, "0", 1).text(349, "00000000", 8).text(357, "*WRAP", 10);
    a.i32(368, 16);
    a.u32(372, job.ccsid == 65535 ? job.textCcsid() : job.ccsid);
    a.text(456, systemValueOr(model, "QDECFMT", " "), 1);
    a.text(457, "*DEVD", 10).text(467, serverTypeOf(job), 30);
    a.text(497, "N", 1).text(498, "0", 1).fill(499, 1, 0x00);
    a.i32(500, 0).i32(504, 0).fill(521, 1, 0x00);
    a.text(522, "*KEEP", 10);
    a.i32(532, 0).i32(536, 0).i32(540, 0);
    a.text(544, systemValueOr(model, "QTIMZON", "QN0000UTC"), 10).text(554, "*JOBLOGSVR", 10);
    return a.take();
}

Bytes jobi0700(const HostJob& job, std::uint16_t ccsid) {
    std::vector<std::string> order = job.searchOrder();
    HostArea a(kJobi0700Header + kLibraryEntry * order.size(), ccsid);
    putJobHeader(a, job, ccsid);
    a.fill(62, 2, 0x00);
    a.u32(64, static_cast<std::uint32_t>(job.systemLibraries.size()));
    a.u32(68, static_cast<std::uint32_t>(job.productPart().size()));
    a.u32(72, job.currentLibrary.empty() ? 0 : 1);
    a.u32(76, static_cast<std::uint32_t>(job.userLibraries.size()));
    for (std::size_t i = 0; i < order.size(); ++i) a.text(kJobi0700Header + kLibraryEntry * i, order[i], kLibraryEntry);
    return a.take();
}

CallOutcome qusrjobi(CallContext& context, std::vector<ProgramParameter>& parameters) {
    ApiCall call(context, parameters, 5, 7, 5);
    if (auto refusal = call.refused()) return *refusal;
    std::int32_t length = call.integer(1);
    if (length < 8) return call.fail(receiverLengthNotValid());
    std::string format = call.name(2, 0, 8);
    if (format != "JOBI0100" && format != "JOBI0400" && format != "JOBI0700")
        return call.fail(formatNotValid(format));
    std::string jobName = call.name(3, 0, 10), user = call.name(3, 10, 10), number = call.name(3, 20, 6);
    HostJob job = context.job;
    if (jobName == "*INT") {
        if (call.raw(4, 0, 16) != internalIdentifier(job, call.ccsid())) return call.fail({"CPF3C52", {}});
    } else if (jobName != "*" && (jobName != job.name || user != job.user || number != job.number)) {
        // Another active job, by its name and number (a server job's user part
        // names the user it started under, such as QUSER).
        auto other = ActiveJobs::instance().find(number);
        if (!other || other->name != jobName) return call.fail({"CPF3C53", {{jobName, 10}, {user, 10}, {number, 6}}});
        job = *other;
    }
    Bytes info = format == "JOBI0100"   ? jobi0100(job, call.ccsid())
                 : format == "JOBI0400" ? jobi0400(context.model, job, call.ccsid())
                                        : jobi0700(job, call.ccsid());
    call.fillReceiver(0, length, std::move(info));
    return call.succeed();
}

const RegisterMessages kJobInformationMessages{{
    {"CPF3C52", "15", 40, "QCPFMSG", "QSYS", "Internal job identifier no longer valid."},
    {"CPF3C53", "15", 40, "QCPFMSG", "QSYS", "Job &3/&2/&1 not found."},
}};

const RegisterPrograms kJobInformationApi{"job information API", [](ProgramRegistry& registry) {
    registry.addProgram("QSYS", "QUSRJOBI", qusrjobi);
}};

}  // namespace

}  // namespace halixsim
