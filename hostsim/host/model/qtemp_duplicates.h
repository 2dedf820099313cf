#pragma once
// Objects a job has duplicated into its QTEMP (CRTDUPOBJ). A duplicate
// stands for its original: it is described and listed as the original with
// the library QTEMP, the programs that describe files follow it to the
// original, and it goes when the job ends. The simulator never changes a
// file's description, so a duplicate and a copy made at that moment agree.
#include <optional>
#include <string>

namespace halixsim {

class HostModel;
struct HostJob;

// False when the job's QTEMP holds an object of that name and type already.
// REQUIRES: name, type and fromLibrary name an object of the catalogue;
// fromLibrary is not QTEMP.
bool addQtempDuplicate(HostModel& model, const HostJob& job, const std::string& name, const std::string& type,
                       const std::string& fromLibrary);
// The library of the original of the job's QTEMP object, when it is a duplicate.
std::optional<std::string> qtempOriginal(HostModel& model, const HostJob& job, const std::string& name,
                                         const std::string& type);
// The library whose object a program describes for `library`: the original's
// library for a duplicate in QTEMP, else `library` itself.
std::string describedLibrary(HostModel& model, const HostJob& job, const std::string& library, const std::string& name,
                             const std::string& type);

}  // namespace halixsim
