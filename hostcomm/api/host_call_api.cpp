// Exported host calls: program calls, commands, the server CCSID and version,
// the redirector start and the end of a remote-command server connection.
#include <string>

#include "api/api_guard.h"
#include "ddm/session/ddm_conversation_table.h"
#include "hlx4wvc9.h"
#include "hlx4wvc9_cpp.h"
#include "hostconn/tcp_connection_table.h"
#include "remotecall/host_calls.h"

using namespace hlx;

namespace {

// Constructing a std::string from a null pointer is undefined, so null becomes an empty string
// here.
std::string text(const char* s) { return s ? std::string(s) : std::string(); }

// Shared by the host calls that return a code. The listed exceptions tell the caller why a call
// did not take place; both fallback entries are WVCC_CALL_FAILED.
const api::GuardPolicy& hostCallPolicy() {
    static const api::GuardPolicy policy{{api::catches<DdmSmgrLogonCancel>(WVCC_CALL_LOGON_CANCELLED),
                                          api::catches<DdmUnsupportedCcsid>(WVCC_CALL_UNSUPPORTED_CCSID),
                                          api::catches<WvccNoDefaultServer>(WVCC_CALL_NO_DEFAULT_SERVER),
                                          api::catches<WvccRstFileNotFound>(WVCC_CALL_NO_RST_FILE),
                                          api::catchesCommException()},
                                         WVCC_CALL_FAILED,
                                         WVCC_CALL_FAILED};
    return policy;
}

// The remote location of a server alias of the RST file.
std::string serverLocation(const char* serverAlias, const char* rstFile) {
    std::string location;
    // requestRemLoc takes the RST file before the alias, the reverse of this function's own
    // parameters. Both are strings, so the compiler would not notice a swap.
    DdmGlobal::aliasMgr().requestRemLoc(text(rstFile), text(serverAlias), location);
    return location;
}

unsigned char* bytes(void* p) { return static_cast<unsigned char*>(p); }

int runProgram(const std::string& program, const std::string& location, U2* descriptor, void* data, void* area) {
    // The descriptor is tested first because its first element is read next. Data may be null only
    // when that element is 0: a descriptor starting with 2 and no data returns WVCC_CALL_FAILED
    // without calling the server. The message area is passed on untested.
    if (!descriptor || (!data && descriptor[0] != 0)) return WVCC_CALL_FAILED;
    return remotecall::runServerProgram(program, location, reinterpret_cast<unsigned char*>(descriptor), bytes(data),
                                        bytes(area));
}

int getCcsid(const std::string& location, U2* ccsid) {
    std::uint16_t value = 0;
    const int result = remotecall::getServerCcsid(location, value);
    // The value goes through a local, so a caller may pass null and still get the return code.
    // When getServerCcsid returns a failure code without setting the value, the caller's variable
    // becomes 0; when it throws, the variable stays unchanged.
    if (ccsid) *ccsid = value;
    return result;
}

}  // namespace

extern "C" {

HLX4WVC9_API int WVCC_Run_Server_Pgm(const char* programName, const char* remoteLocation, U2* parameterDescriptor,
                                     void* dataBuffer, void* messageArea) {
    return api::guardedCall("WVCC_Run_Server_Pgm(char*,char*,U2*,void*,void*)", hostCallPolicy(), [&] {
        return runProgram(text(programName), text(remoteLocation), parameterDescriptor, dataBuffer, messageArea);
    });
}

HLX4WVC9_API int WVCC_Run_Server_Pgm_Alias(const char* programAlias, const char* rstFile, U2* parameterDescriptor,
                                           void* dataBuffer, void* messageArea) {
    return api::guardedCall("WVCC_Run_Server_Pgm_Alias(char*,char*,U2*,void*,void*)", hostCallPolicy(), [&] {
        std::string program, location;
        // The lookup runs inside the guard, so a missing RST file or default server raised by it
        // becomes its own return code. It fills both strings, and from there the call is the same
        // as WVCC_Run_Server_Pgm.
        DdmGlobal::aliasMgr().requestRpnRloc(text(rstFile), text(programAlias), program, location);
        return runProgram(program, location, parameterDescriptor, dataBuffer, messageArea);
    });
}

HLX4WVC9_API int WVCC_Run_Host_Cmd(const char* remoteLocation, const char* command, void* messageArea) {
    return api::guardedCall("WVCC_Run_Host_Cmd(char*,char*,void*)", hostCallPolicy(), [&] {
        return remotecall::runHostCommand(text(remoteLocation), text(command), bytes(messageArea));
    });
}

HLX4WVC9_API int WVCC_Run_Host_Cmd_Alias(const char* serverAlias, const char* rstFile, const char* command,
                                         void* messageArea) {
    return api::guardedCall("WVCC_Run_Host_Cmd_Alias(char*,char*,char*,void*)", hostCallPolicy(), [&] {
        // serverLocation finishes before runHostCommand is entered, so an alias that cannot be
        // resolved sends no command.
        return remotecall::runHostCommand(serverLocation(serverAlias, rstFile), text(command), bytes(messageArea));
    });
}

HLX4WVC9_API int WVCC_Get_Server_CCSID(const char* remoteLocation, U2* ccsid) {
    return api::guardedCall("WVCC_Get_Server_CCSID(char*,U2*)", hostCallPolicy(),
                            [&] { return getCcsid(text(remoteLocation), ccsid); });
}

HLX4WVC9_API int WVCC_Get_Server_CCSID_Alias(const char* serverAlias, const char* rstFile, U2* ccsid) {
    return api::guardedCall("WVCC_Get_Server_CCSID_Alias(char*,char*,U2*)", hostCallPolicy(),
                            [&] { return getCcsid(serverLocation(serverAlias, rstFile), ccsid); });
}

// Has no return code to spare: 0 is the fallback when the call throws, so a caller has to take 0
// as "version not known".
HLX4WVC9_API uint32_t WVCR_Get_Server_Version(const char* remoteLocation) {
    return api::guardedValue<std::uint32_t>("WVCR_Get_Server_Version(char*)", 0,
                                            [&] { return remotecall::getServerVersion(text(remoteLocation)); });
}

// Returns the code from the guard unchanged; the log line is an addition for any code other than
// HLX4WVC9_OK.
HLX4WVC9_API int WVCR_Run_Redirector_Pgm(const char* remoteLocation, const char* firstParameter,
                                         const char* secondParameter) {
    const int result = api::guardedCall("WVCR_Run_Redirector_Pgm(char*,char*,char*)", hostCallPolicy(), [&] {
        return remotecall::runRedirector(text(remoteLocation), text(firstParameter), text(secondParameter));
    });
    if (result != HLX4WVC9_OK) {
        // This runs after the guard has ended, and building the text or writing it can throw. The
        // catch keeps an exception from leaving an extern "C" function and preserves the original
        // result.
        try {
            diag::errorLog().writeLine("Start redirector failure. The return code is " + std::to_string(result));
        } catch (...) {
        }
    }
    return result;
}

HLX4WVC9_API void WVCC_Shutdown_Server_TCP(const char* remoteLocation) {
    static const api::GuardPolicy policy{};
    api::guardedCall("WVCC_Shutdown_Server_TCP(char*)", policy, [&] {
        hostconn::tcpConnections().shutdown(text(remoteLocation));
        // A DDM conversation of the location that was lost goes too, so that
        // the next open sets one up anew.
        ddm::ddmConversations().discardLost(text(remoteLocation));
        return 0;
    });
}

}  // extern "C"
