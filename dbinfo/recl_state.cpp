#include "recl_state.h"

#include <cstring>

#include "hlx4hapi.h"
#include "hlx4recl.h"
#include "hlx4wvc9.h"

extern "C" {
HLX4RECL_API char ReclServerName[257] = "";
HLX4RECL_API int HostCCSID = 0;
HLX4RECL_API int DdsCCSID = 0;
HLX4RECL_API int WsCCSID = 0;
HLX4RECL_API std::uint16_t lclParm[RECL_LCLPARM_WORDS] = {};
HLX4RECL_API int lclParm_size = 0;
HLX4RECL_API unsigned char ServerMsg[RECL_SERVER_MSG_SIZE] = {};
HLX4RECL_API RirField tempOutput = {};
}

namespace hlx::recl {

std::string currentServer() {
    const char* server = GetServer();
    std::string name = server ? server : "";
    // Cut to 256 characters to leave room for the NUL; the returned name is the cut one too.
    if (name.size() >= sizeof ReclServerName) name.resize(sizeof ReclServerName - 1);
    std::memcpy(ReclServerName, name.c_str(), name.size() + 1);
    return name;
}

void noteConversionCcsids(std::uint16_t host) {
    HostCCSID = host;
    U2 workstation = 0;
    // When the query fails, WsCCSID keeps its earlier value.
    if (WVCR_Get_Workstation_Ccsid(&workstation) == 0) WsCCSID = workstation;
}

int selectServer(const char* server) {
    if (!server || !*server) return 0;
    return SetServer(server);
}

}  // namespace hlx::recl
