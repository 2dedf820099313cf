#pragma once
// The generic list header that the workstation tools' list programs write in
// front of their lists (layout in hlx/host_lists.h, header).
#include <cstddef>
#include <string>

#include "system_api.h"

namespace halixsim {

struct GenericListHeader {
    std::string format;
    std::string program;
    char status = 'C';  // hlx::hostlists::header::kComplete, kIncomplete or kPartial
    std::size_t inputOffset = 0, inputSize = 0;
    std::size_t headerOffset = 0, headerSize = 0;
    std::size_t listOffset = 0;
    std::size_t count = 0, entrySize = 0;
};

// Writes the header at the start of `area`: level "V3R6", creation time now,
// the space in use up to the end of the list, the job's CCSID and the host's
// country and language. The user area is left as it is.
// REQUIRES: area holds at least the header (192 bytes).
void writeGenericListHeader(HostArea& area, const GenericListHeader& header, HostModel& model, std::uint16_t ccsid);

}  // namespace halixsim
