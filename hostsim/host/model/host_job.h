#pragma once
// The host job that serves one client connection: its user, CCSID and
// library list. Commands change the job, not the stored host.
#include <any>
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "host_time.h"

namespace halixsim {

// The product library of the workstation tools' own host programs.
inline constexpr const char* kToolProductLibrary = "DAZAR";

struct HostJob {
    std::string name = "QZRCSRVS";
    std::string user;
    std::string number;                  // six digits
    std::uint16_t ccsid = 37;            // may be 65535
    std::uint16_t serverCcsid = 37;      // used for texts when the job CCSID is 65535
    HostDateTime started;                // when the job entered the system
    std::string currentLibrary;
    std::vector<std::string> systemLibraries{"QSYS", "QSYS2", "QHLPSYS", "QUSRSYS"};
    std::array<std::string, 2> productLibraries;  // the two product library places; empty when unused
    std::vector<std::string> userLibraries;
    std::string clientAddress;           // IPv4 address of the client the job serves; empty when not known
    // What a program keeps between calls of this job (a transfer that spans
    // several calls), by program name; it ends with the job.
    std::map<std::string, std::any> programState;

    // The CCSID of the job's texts: for 65535 (no conversion) clients use the
    // server CCSID, and so does the host.
    std::uint16_t textCcsid() const { return ccsid == 65535 ? serverCcsid : ccsid; }
    // Libraries in search order: system part, product libraries, current
    // library, user part.
    std::vector<std::string> searchOrder() const;
    // The product libraries in use, in order.
    std::vector<std::string> productPart() const;
    std::string qualifiedName() const { return number + "/" + user + "/" + name; }
};

// A new job number, unique within this run.
std::string nextJobNumber();

class HostModel;
struct SimSettings;
struct UserProfile;
// The job a signed-on user gets: the profile's CCSID (or the one the run
// sets), current library and the host's initial library list.
// From release 5.1 on (or as the run sets it) the tools' product library
// DAZAR is the job's first product library from the start.
HostJob startJob(const SimSettings& settings, HostModel& model, const UserProfile& user, const std::string& jobName);

// Extension point: a layer above the host model that keeps something of a
// job elsewhere (its QTEMP files in the file database, its object
// allocations) registers what removes it, from its own file, with one static
// object:
//   const RegisterJobEnd kJobAllocations{"object allocations", releaseJobAllocations};
// The action gets the job number; what it throws is logged, and the other
// actions run all the same. Registration runs before main().
struct RegisterJobEnd {
    RegisterJobEnd(std::string name, std::function<void(const std::string& jobNumber)> action);
};

// Ends the job's objects (its QTEMP: the model's, then every registered
// job-end action, by name) when it leaves scope, for a job that has been
// started by then (it has a number).
class JobEnd {
public:
    JobEnd(HostModel& model, const HostJob& job) : model_(model), job_(job) {}
    ~JobEnd();
    JobEnd(const JobEnd&) = delete;
    JobEnd& operator=(const JobEnd&) = delete;

private:
    HostModel& model_;
    const HostJob& job_;
};

}  // namespace halixsim
