#include "return_code_text.h"

#include <algorithm>

#include "hlx4hapi.h"
#include "hlx4wvc9.h"

namespace hlx::cli {
namespace {

const char* wordsOf(std::uint32_t code) {
    switch (code) {
        case WVCC_CALL_COMM_FAILURE: return "a communication failure";
        case WVCC_CALL_HOST_ERROR: return "the host ended the request with an error";
        case WVCC_CALL_FAILED: return "the request failed; the error log tells why";
        case WVCC_CALL_UNSUPPORTED_CCSID: return "a text could not be converted for the host";
        case WVCC_CALL_LOGON_CANCELLED: return "no sign-on: no credentials, or the host refused them";
        case WVCR_FILE_HANDLER_REFUSED: return "a host message ended the operation";
        case WVCR_FILE_NO_COMMITMENT: return "no commitment control is active";
        case WVCC_CALL_NO_DEFAULT_SERVER: return "the RST file defines no server";
        case WVCC_CALL_NO_RST_FILE: return "the RST file is missing";
        case WVCR_FILE_DOWNLEVEL_HOST: return "the host's release is older than V3R0M0";
        case WVCR_FILE_NOT_OPEN: return "the file is not open";
        case WVCR_FILE_ALREADY_OPEN: return "the file is open already";
        case WVCC_CALL_TOO_MANY_PARAMETERS: return "more than 25 parameters";
        case WVCC_CALL_TOO_MUCH_DATA: return "more parameter data than a call takes";
        case WVCC_CALL_SERVER_NOT_STARTED: return "the host's remote-command server could not be started";
        case WVCC_CALL_NO_JOB_CCSID: return "the CCSID of the host job could not be learnt";
        case WVCC_CALL_NETWORK_DOWN: return "the network is down";
        case WVCC_CALL_NETWORK_UNREACHABLE: return "the network cannot be reached";
        case WVCC_CALL_NETWORK_RESET: return "the network dropped the connection";
        case WVCC_CALL_CONNECTION_RESET: return "the host closed the connection";
        case WVCC_CALL_TIMED_OUT: return "the host did not answer in time";
        case WVCC_CALL_CONNECTION_REFUSED: return "the host refused the connection";
        case WVCC_CALL_HOST_DOWN: return "the host is down";
        case WVCC_CALL_HOST_UNREACHABLE: return "the host cannot be reached";
        case WVCC_CALL_HOST_NOT_FOUND: return "no such host name";
        case WVCC_CALL_TLS_NOT_SPOKEN: return "the host does not answer in TLS";
        case WVCC_CALL_TLS_UNTRUSTED: return "the host's certificate is not trusted";
        case WVCC_CALL_TLS_EXPIRED: return "the host's certificate has expired or is not valid yet";
        case WVCC_CALL_TLS_NAME_MISMATCH: return "the host's certificate does not name the host";
        case WVCC_CALL_TLS_NOT_SET_UP: return "TLS cannot be set up here (HLX_TLS_CA, the CA file)";
        case WVCC_CALL_TLS_NO_PORT: return "the server has no TLS port";
        case WVCC_CALL_HOST_MESSAGES: return "the host sent a message of non-zero severity";
        default: return nullptr;
    }
}

}  // namespace

std::string callCodeText(std::uint32_t code) {
    const char* words = wordsOf(code);
    if (!words && (code & 0xFFFF0000u) == WVCC_CALL_HOST_FAILURE) words = "the host program call failed";
    std::string text = "return code " + std::to_string(code);
    if (words) text += std::string(" (") + words + ")";
    if (code == WVCC_CALL_FAILED) text += ": " + errorLogPath();
    return text;
}

std::string hapiCodeText(int code) {
    const char* words = nullptr;
    switch (code) {
        case HAPI_RC_LOGON_CANCELLED: words = "no sign-on: no credentials, or the host refused them"; break;
        case HAPI_RC_COMM_FAILURE: words = "a communication failure"; break;
        case HAPI_RC_NOT_FOUND: words = "not found"; break;
        case HAPI_RC_LIBRARY_NOT_FOUND: words = "the library does not exist"; break;
        case HAPI_RC_NOT_AUTHORIZED:
        case HAPI_RC_LIBRARY_NOT_AUTHORIZED:
        case HAPI_RC_NOT_AUTHORIZED_LIBRARY: words = "not authorized"; break;
        case HAPI_RC_PROGRAM_FAILED: words = "the host program failed"; break;
        case HAPI_RC_OTHER_MESSAGE: words = "the host sent a message"; break;
        default: break;
    }
    std::string text = "return code " + std::to_string(code);
    if (words) text += std::string(" (") + words + ")";
    return text;
}

std::string errorLogPath() {
    char path[4096];
    const int needed = WVCR_Get_Error_Log_Path(path, sizeof path);
    return needed > 0 && needed <= static_cast<int>(sizeof path) ? std::string(path) : std::string("FVDCERRS.LOG");
}

std::string signOnRefusalText() {
    int reason = WVCC_SIGNON_NOT_REFUSED;
    if (WVCC_Get_Sign_On_Refusal(&reason) != HLX4WVC9_OK || reason == WVCC_SIGNON_NOT_REFUSED) return "";
    char text[1024];
    int size = sizeof text, length = 0;
    WVCC_Get_Last_Error_Text(text, &size, &length);
    return std::string(text, static_cast<std::size_t>(std::clamp(length, 0, size)));
}

}  // namespace hlx::cli
