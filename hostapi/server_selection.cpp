// Choosing the server every call of the library talks to, and the table of
// servers used in this process with their library-list state.
#include <cstring>
#include <string>

#include "api_call.h"
#include "hapi_state.h"
#include "hlx4hapi.h"
#include "hlx4wvc9.h"

namespace hlx::hapi {

namespace {


// Text made up only of blanks must return early, because substr would throw when handed npos as
// its start.
std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n\f\v") - first + 1);
}

// Reuses the slot already held by this name, otherwise claims the first free one. With the table
// full and the name absent, currentSlot stays -1.
void selectSlot(const std::string& name) {
    HapiState& s = state();
    s.currentSlot = -1;
    for (std::size_t i = 0; i < s.servers.size(); ++i)
        if (s.servers[i].inUse && s.servers[i].name == name) {
            s.currentSlot = static_cast<int>(i);
            return;
        }
    for (std::size_t i = 0; i < s.servers.size(); ++i)
        if (!s.servers[i].inUse) {
            s.servers[i] = ServerSlot{true, false, false, name};
            s.currentSlot = static_cast<int>(i);
            return;
        }
}

// Takes "NAME" or "NAME/USER/PASSWORD": "SRV1/BOB/PW" stores BOB and PW for SRV1, then selects
// SRV1. With a single slash the rest is dropped and no credentials are set. The result is the
// credential call's code, and the server is selected even when that call failed.
int setServer(const std::string& text) {
    int result = 0;
    std::string name = text;
    const auto slash = text.find('/');
    if (slash != std::string::npos) {
        name = text.substr(0, slash);
        const auto second = text.find('/', slash + 1);
        if (second != std::string::npos) {
            const std::string server = name.substr(0, name.find(' '));
            const std::string user = trimmed(text.substr(slash + 1, second - slash - 1));
            const std::string password = trimmed(text.substr(second + 1));
            result = WVCC_Set_UserID_and_Password(server.c_str(), user.c_str(), password.c_str());
        }
    }
    // Without a blank, find gives npos, so min falls back to the length limit.
    name = name.substr(0, std::min(name.find(' '), kServerNameMax));
    HapiState& s = state();
    s.currentServer = name;
    s.serverVersion = WVCR_Get_Server_Version(s.currentServer.c_str());
    selectSlot(name);
    return result;
}

}  // namespace

}  // namespace hlx::hapi

extern "C" {

using namespace hlx::hapi;

HLX4HAPI_API int SetServer(const char* server) {
    return guarded(__func__, [&] { return setServer(server ? server : ""); });
}

HLX4HAPI_API int VSetServer(const char* server) {
    return guarded(__func__, [&] {
        if (!server) return setServer("");
        // The field ends at its first blank (or NUL), within 256 characters.
        std::string field(server, strnlen(server, kServerNameMax));
        return setServer(field.substr(0, field.find(' ')));
    });
}

// The pointer refers to the shared string, so a later server selection can invalidate it.
HLX4HAPI_API const char* GetServer(void) { return state().currentServer.c_str(); }

HLX4HAPI_API int SetServerType(const char* server, const char* protocol) {
    return WVCC_Set_Server_Protocol(server, protocol);
}

HLX4HAPI_API int VSetServerType(const char* server, const char* protocol) { return SetServerType(server, protocol); }

}  // extern "C"
