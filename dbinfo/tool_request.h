#pragma once
// One request to a tool's host program ("*LIBL/QVDEFILE", "*LIBL/QVDEDSPF"):
// the request block and data block sent through WVCC_Run_Server_Pgm with
// DAZAR on the job's library list, and the statuses answered: 5 (one copy
// into QTEMP and one repeat), 6 and 7 (one repeat with the largest block), 10
// (the reply read from the user space). The reply comes back in host form,
// its frame checked.
#include <cstdint>
#include <string>
#include <vector>

namespace hlx::recl {

struct ToolRequest {
    const char* program = "";   // "QVDEFILE", "QVDEDSPF"
    int type = 0;
    std::string file, library, format;  // workstation text
    std::string location, optionChar, option;
    std::size_t minEntrySize = 0;       // the least entry the caller reads
    bool mayUseSpace = false;           // a field list: status 10 is an answer
};

struct ToolReply {
    std::vector<unsigned char> data;    // the reply's bytes (frame's "used"), host form
    int textCcsid = 0;                  // request offset 102
    std::uint16_t hostCcsid = 0;
};

// Runs the request. `cacheMissing`: a cache file was wanted and not there
// (a host that cannot be reached then gives 45).
int runToolRequest(const ToolRequest& request, bool cacheMissing, ToolReply& reply);

// Whether `name` is a host name (1 to 10 of A-Z, 0-9, $, #, @, _, .; not
// starting with a digit, "_" or "."), or one of the special names given.
bool isHostName(const std::string& name, std::initializer_list<const char*> specials = {});

// The host CCSID of the current server; 0 or the mapped failure.
int hostCcsid(std::uint16_t& ccsid);

}  // namespace hlx::recl
