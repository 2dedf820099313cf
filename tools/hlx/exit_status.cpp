#include "exit_status.h"

#include <array>

#include "hlx4hapi.h"
#include "hlx4wvc9.h"

namespace hlx::cli {

// The comparison is exact, so an empty identifier or one with trailing blanks does not match.
bool isNotFoundMessage(const std::string& messageId) {
    // Object, library, file, member and program not found.
    static constexpr std::array<const char*, 12> kNotFound = {"CPF9801", "CPF9810", "CPF9811", "CPF9812",
                                                               "CPF9815", "CPF8122", "CPD0170", "CPF3C21",
                                                               "MCH3401", "CPF2105", "CPF2110", "CPF4102"};
    for (const char* id : kNotFound)
        if (messageId == id) return true;
    return false;
}

ExitStatus statusOfCallCode(std::uint32_t code, const std::string& messageId) {
    switch (code) {
    case HLX4WVC9_OK:
        return kExitOk;
    case WVCC_CALL_LOGON_CANCELLED:
        return kExitSignOn;
    case WVCC_CALL_NO_DEFAULT_SERVER:
    case WVCC_CALL_NO_RST_FILE:
        return kExitNotFound;
    case WVCC_CALL_TOO_MANY_PARAMETERS:
    case WVCC_CALL_TOO_MUCH_DATA:
        return kExitUsage;
    case WVCC_CALL_COMM_FAILURE:
    case WVCC_CALL_SERVER_NOT_STARTED:
    case WVCC_CALL_NETWORK_DOWN:
    case WVCC_CALL_NETWORK_UNREACHABLE:
    case WVCC_CALL_NETWORK_RESET:
    case WVCC_CALL_CONNECTION_RESET:
    case WVCC_CALL_TIMED_OUT:
    case WVCC_CALL_CONNECTION_REFUSED:
    case WVCC_CALL_HOST_DOWN:
    case WVCC_CALL_HOST_UNREACHABLE:
    case WVCC_CALL_HOST_NOT_FOUND:
        return kExitConnection;
    case WVCC_CALL_HOST_ERROR:
        return kExitHostMessage;
    case WVCC_CALL_TLS_NOT_SPOKEN:
    case WVCC_CALL_TLS_UNTRUSTED:
    case WVCC_CALL_TLS_EXPIRED:
    case WVCC_CALL_TLS_NAME_MISMATCH:
    case WVCC_CALL_TLS_NOT_SET_UP:
    case WVCC_CALL_TLS_NO_PORT:
        return kExitTls;
    default:
        break;
    }
    if (code == WVCC_CALL_HOST_MESSAGES || (code & 0xFFFF0000u) == WVCC_CALL_HOST_FAILURE)
        return isNotFoundMessage(messageId) ? kExitNotFound : kExitHostMessage;
    return kExitFailed;
}

// No message identifier is needed here, because these codes already separate missing objects from
// other host messages.
ExitStatus statusOfHapiCode(int code) {
    switch (code) {
    case HAPI_OK:
        return kExitOk;
    case HAPI_RC_LOGON_CANCELLED:
        return kExitSignOn;
    case HAPI_RC_NO_SERVER:
    case HAPI_RC_NOT_FOUND:
    case HAPI_RC_FILE_NOT_FOUND:
    case HAPI_RC_LIBRARY_NOT_FOUND:
    case HAPI_RC_NOT_RESOLVED:
    case HAPI_RC_MEMBER_NOT_FOUND:
        return kExitNotFound;
    case HAPI_RC_COMM_FAILURE:
    case HAPI_RC_TOO_MUCH:
        return kExitConnection;
    case HAPI_RC_PROGRAM_FAILED:
    case HAPI_RC_NOT_AUTHORIZED:
    case HAPI_RC_OTHER_MESSAGE:
    case HAPI_RC_EXISTS:
    case HAPI_RC_LIBRARY_NOT_AUTHORIZED:
    case HAPI_RC_IN_USE:
    case HAPI_RC_ERROR_CODE_INVALID:
    case HAPI_RC_ALREADY_LISTED:
    case HAPI_RC_NOT_AUTHORIZED_LIBRARY:
        return kExitHostMessage;
    default:
        return kExitFailed;
    }
}

}  // namespace hlx::cli
