#pragma once
// The host job that serves one client connection: its user, CCSID and
// library list. Commands change the job, not the stored host.
#include <cstdint>
#include <string>
#include <vector>

namespace halixsim {

struct HostJob {
    std::string name = "QZRCSRVS";
    std::string user;
    std::string number;                  // six digits
    std::uint16_t ccsid = 37;            // may be 65535
    std::uint16_t serverCcsid = 37;      // used for texts when the job CCSID is 65535
    std::string currentLibrary;
    std::vector<std::string> systemLibraries{"QSYS", "QSYS2", "QHLPSYS", "QUSRSYS"};
    std::vector<std::string> userLibraries;

    // The CCSID of the job's texts: for 65535 (no conversion) clients use the
    // server CCSID, and so does the host.
    std::uint16_t textCcsid() const { return ccsid == 65535 ? serverCcsid : ccsid; }
    // Libraries in search order: system part, current library, user part.
    std::vector<std::string> searchOrder() const;
    std::string qualifiedName() const { return number + "/" + user + "/" + name; }
};

// A new job number, unique within this run.
std::string nextJobNumber();

class HostModel;
struct SimSettings;
struct UserProfile;
// The job a signed-on user gets: the profile's CCSID (or the one the run
// sets), current library and the host's initial library list.
HostJob startJob(const SimSettings& settings, HostModel& model, const UserProfile& user, const std::string& jobName);

}  // namespace halixsim
