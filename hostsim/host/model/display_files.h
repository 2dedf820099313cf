#pragma once
// The display files of the host store: described and listed as objects
// *FILE DSPF, their model (display_file_model.h) for the tools' display file
// program. Fixture member "displayFiles": objects with "library", "name",
// "text", "ccsid", "size" (bytes; by default 20480 + 2048 per field, in
// 4096-byte pages), "owner", "created"/"changed" (YYYY-MM-DDTHH:MM:SS), the
// file-level keywords and "records" (docs/halixsim.md: the demo fixture).
#include <optional>
#include <string>

#include "display_file_model.h"

namespace halixsim {

class HostModel;
struct HostJob;

// The display file in that library (never a special value; QTEMP: the job's,
// a duplicate standing for its original). Its library is the one asked for.
std::optional<DisplayFile> findDisplayFile(HostModel& model, const HostJob& job, const std::string& library,
                                           const std::string& name);

}  // namespace halixsim
