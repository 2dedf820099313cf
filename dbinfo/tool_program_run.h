#pragma once
// One run of a tools' host program with its two parameters - the request
// block and the data block, one after the other in `area` - on the current
// server, both coming back whole and in order.
#include <string>
#include <vector>

namespace hlx::recl {

// `program` "*LIBL/NAME"; `dataUsage` the usage of the data block
// (WVCC_USAGE_OUTPUT or WVCC_USAGE_INPUT_OUTPUT). 0; the code of a failed
// run (the communication mapping, 31 refined by the host's message, DAZAR's
// library list state reset); or 29 when the blocks come back otherwise.
int runToolProgram(const std::string& program, std::vector<unsigned char>& area, int dataUsage);

}  // namespace hlx::recl
