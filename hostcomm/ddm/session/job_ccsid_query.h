#pragma once
// The CCSID of a host job, asked of the host's job information API
// QSYS/QUSRJOBI (format JOBI0400) through a program call on the remote
// location.
#include <optional>
#include <string>

#include "ddm/codec/ds_types.h"

namespace hlx::ddm {

// The default CCSID of the job `qualifiedJobName` (26 bytes of host
// characters at most, as the DDM server reported its name); nothing when the
// call fails.
std::optional<U2> queryJobCcsid(const std::string& remoteLocation, const std::string& qualifiedJobName);

}  // namespace hlx::ddm
