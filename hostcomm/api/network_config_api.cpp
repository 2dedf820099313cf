// Exported network configuration functions.
#include <cstring>

#include "api/api_guard.h"
#include "base/configured_env.h"
#include "base/network_types.h"
#include "config/server_table.h"
#include "hlx4wvc9_cpp.h"

using namespace hlx;

// WVCC_Get_Network_Type returns the result of isTcp as the public code, with no mapping between
// them, so the internal and the exported constants must stay equal.
static_assert(WVCC_NETWORK_SNA == kNetworkSna && WVCC_NETWORK_TCP == kNetworkTcp);

namespace {

std::string text(const char* s) { return s ? std::string(s) : std::string(); }

// Copies `value` with its NUL when it fits; returns the size it needs.
int copyOut(const std::string& value, char* buffer, int bufferSize) {
    // The size includes the NUL: "AB" needs 3. With a buffer of 2 nothing is copied, not even a
    // part, and 3 is returned, so a caller can pass null first to learn the size.
    const int needed = static_cast<int>(value.size()) + 1;
    if (buffer && bufferSize >= needed) std::memcpy(buffer, value.c_str(), value.size() + 1);
    return needed;
}

}  // namespace

extern "C" {

HLX4WVC9_API int WVCC_Get_Network_Type(const char* remoteLocation) {
    // A failure is reported as SNA and cannot be told apart from a location that really is SNA.
    static const api::GuardPolicy policy{{}, WVCC_NETWORK_SNA, WVCC_NETWORK_SNA};
    return api::guardedCall("WVCC_Get_Network_Type(char*)", policy,
                             [&] { return networkTypes().isTcp(text(remoteLocation)); });
}

HLX4WVC9_API void WVCC_Set_Network_Type(const char* remoteLocation, const char* protocol) {
    static const api::GuardPolicy policy{};
    // Makes the same setType call as WVCC_Set_Server_Protocol, but drops the guard's result; a
    // caller that needs to know of a failure uses that function.
    api::guardedCall("WVCC_Set_Network_Type(char*,char*)", policy, [&] {
        networkTypes().setType(text(remoteLocation), text(protocol));
        return HLX4WVC9_OK;
    });
}

HLX4WVC9_API int WVCC_Set_Server_Protocol(const char* serverName, const char* protocol) {
    static const api::GuardPolicy policy{{}, WVCC_SERVER_PROTOCOL_FAILED, WVCC_SERVER_PROTOCOL_FAILED};
    return api::guardedCall("WVCC_Set_Server_Protocol(char*,char*)", policy, [&] {
        networkTypes().setType(text(serverName), text(protocol));
        return HLX4WVC9_OK;
    });
}

HLX4WVC9_API int WVCC_Get_TCP_Server_List_Text(char* buffer, int bufferSize) {
    // The fallback 1 is what copyOut returns for an empty text, its NUL alone. On failure the
    // buffer is left unwritten.
    return api::guardedValue("WVCC_Get_TCP_Server_List()", 1,
                              [&] { return copyOut(readTcpServerList(), buffer, bufferSize); });
}

HLX4WVC9_API int WVCR_getEnv_Text(const char* name, char* buffer, int bufferSize) {
    return api::guardedValue("WVCR_getEnv(string)", 1,
                              [&] { return copyOut(configuredEnv(text(name)), buffer, bufferSize); });
}

}  // extern "C"

// Returns a std::string, a C++ type, so it stands outside the extern "C" block. An empty string
// stands for both an empty list and a failure.
HLX4WVC9_API std::string WVCC_Get_TCP_Server_List() {
    return api::guardedValue("WVCC_Get_TCP_Server_List()", std::string(),
                              [] { return readTcpServerList(); });
}

HLX4WVC9_API std::string WVCR_getEnv(const std::string& name) {
    return api::guardedValue("WVCR_getEnv(string)", std::string(), [&] { return configuredEnv(name); });
}
