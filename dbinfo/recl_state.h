#pragma once
// The process-wide state of the database information library: the server
// the last request went to and the CCSIDs it used (exported as the C data
// of hlx4recl.h), and a guard that keeps C++ failures inside the library.
#include <cstdint>
#include <string>

#include "hlx4wvc9.h"
#include "platform/guarded_call.h"

namespace hlx::recl {

// The current server of libHLX4HAPI.so, copied into ReclServerName.
std::string currentServer();

// Records the CCSIDs of the conversions between the host and the
// workstation: `host` in HostCCSID, and the workstation CCSID of the
// conversion service in WsCCSID.
void noteConversionCcsids(std::uint16_t host);

// Selects `server` (NULL or empty: keep the current one).
int selectServer(const char* server);

// Runs `body` for the exported `function` so that nothing escapes: memory
// exhausted gives 7, any other failure 24; either is logged with the
// function's name (platform/guarded_call.h).
template <typename Body>
int guarded(const char* function, Body&& body) noexcept {
    return platform::guardedCall<24>(function, &WVCR_Log_Error_Message, body);
}

}  // namespace hlx::recl
