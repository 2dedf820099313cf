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
    std::string currentLibrary;
    std::vector<std::string> systemLibraries{"QSYS", "QSYS2", "QHLPSYS", "QUSRSYS"};
    std::vector<std::string> userLibraries;

    // The text CCSID of the job: 65535 is shown in 37.
    std::uint16_t textCcsid() const { return ccsid == 65535 ? 37 : ccsid; }
    // Libraries in search order: system part, current library, user part.
    std::vector<std::string> searchOrder() const;
    std::string qualifiedName() const { return number + "/" + user + "/" + name; }
};

// A new job number, unique within this run.
std::string nextJobNumber();

}  // namespace halixsim
