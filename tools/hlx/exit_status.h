#pragma once
// The exit statuses of hlx, one per kind of failure, and how the libraries'
// return codes map onto them.
#include <cstdint>
#include <string>

namespace hlx::cli {

enum ExitStatus : int {
    kExitOk = 0,
    kExitFailed = 1,       // anything not named below
    kExitUsage = 2,        // wrong arguments, unreadable input
    kExitConnection = 3,   // the host could not be reached or the connection broke
    kExitSignOn = 4,       // no credentials, or the host refused them
    kExitHostMessage = 5,  // the host ended the request with a message
    kExitNotFound = 6,     // the object, library, program, table or alias does not exist
    kExitInDoubt = 7,      // the connection was lost before the host confirmed a commit or rollback
    kExitTls = 8,          // TLS failed: the host's certificate is not trusted, expired, names another host, ...
};

// The status of a WVCC_/WVCR_ host call return code; `messageId` is the
// first escape message of the message area (may be empty).
ExitStatus statusOfCallCode(std::uint32_t code, const std::string& messageId = "");

// The status of an HAPI_RC_ return code of libHLX4HAPI.so.
ExitStatus statusOfHapiCode(int code);

// The status of a host message identifier that names a missing object.
bool isNotFoundMessage(const std::string& messageId);

}  // namespace hlx::cli
