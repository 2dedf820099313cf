#include "host_session.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "hlx4wvc9.h"

namespace hlx::cli {
namespace {

// Reads the first line of standard input (without its line end) byte by
// byte, so that what follows stays for the command.
bool readPasswordLine(std::string& password) {
    password.clear();
    char c;
    for (;;) {
        const ssize_t n = ::read(0, &c, 1);
        if (n < 0) return false;
        if (n == 0 || c == '\n') break;
        password += c;
    }
    if (!password.empty() && password.back() == '\r') password.pop_back();
    return true;
}

void forget(std::string& secret) {
    volatile char* p = secret.data();
    for (std::size_t i = 0; i < secret.size(); ++i) p[i] = 0;
    secret.clear();
}

}  // namespace

void addHostOptions(OptionSet& accepted) {
    accepted.flags.insert({"--password-stdin", "--sna"});
    accepted.valued.insert({"--user", "--rst"});
}

std::string lastConnectionError() {
    char text[1024];
    int size = sizeof text, length = 0;
    WVCC_Get_Last_Error_Text(text, &size, &length);
    return std::string(text, static_cast<std::size_t>(std::min<int>(std::max(length, 0), size)));
}

void reportCallFailure(const std::string& what, unsigned long code) {
    // The run-time's own reason, when it has one, says more than the code.
    const std::string error = lastConnectionError();
    const char* why = "";
    switch (statusOfCallCode(static_cast<std::uint32_t>(code))) {
    case kExitSignOn: why = " (no credentials, or the host refused them)"; break;
    // A failure of the conversation that is no network fault (a reply too
    // large, say) is told by the reason alone.
    case kExitConnection:
        why = code == WVCC_CALL_COMM_FAILURE && !error.empty() ? "" : " (the host cannot be reached)";
        break;
    default: break;
    }
    std::fprintf(stderr, "hlx: %s: return code %lu%s\n", what.c_str(), code, why);
    if (!error.empty()) std::fprintf(stderr, "hlx: %s\n", error.c_str());
}

ExitStatus connectHost(const std::string& location, unsigned short& ccsid) {
    ccsid = 0;
    const int rc = WVCC_Get_Server_CCSID(location.c_str(), &ccsid);
    if (rc == HLX4WVC9_OK) return kExitOk;
    reportCallFailure("cannot connect to " + location, static_cast<unsigned long>(rc));
    return statusOfCallCode(static_cast<std::uint32_t>(rc));
}

ExitStatus openHost(const Arguments& args, const std::string& host, std::string& location) {
    location = host;
    if (const auto rst = args.value("--rst")) {
        char name[256], remoteLocation[256];
        const int rc = WVCR_Get_Alias_Info(rst->c_str(), host.c_str(), WvcrAliasServer, name, sizeof name,
                                           remoteLocation, sizeof remoteLocation);
        if (rc != HLX4WVC9_OK) {
            std::fprintf(stderr, "hlx: server alias %s of %s: %s (return code %d)\n", host.c_str(), rst->c_str(),
                         rc == WVCR_ALIAS_NO_RST_FILE ? "no such RST file" : "cannot be resolved", rc);
            return rc == WVCR_ALIAS_NO_RST_FILE || rc == WVCR_ALIAS_NO_DEFAULT_SERVER ? kExitNotFound : kExitFailed;
        }
        location = remoteLocation;
    }
    if (location.empty() || location.size() > 64 || location.find_first_of(" /\t") != std::string::npos) {
        std::fprintf(stderr, "hlx: not a remote location name: '%s'\n", location.c_str());
        return kExitUsage;
    }
    WVCC_Set_Network_Type(location.c_str(), args.has("--sna") ? "*SNA" : "*TCP");

    const auto user = args.value("--user");
    if (!args.has("--password-stdin")) {
        // Without a password the run-time's prompt asks for it, the user ID
        // filled in.
        if (user) WVCC_Set_UserID_and_Password(location.c_str(), user->c_str(), "");
        return kExitOk;
    }
    std::string userId = user.value_or("");
    if (userId.empty()) {
        char stored[HLX_CREDENTIAL_MAX + 1] = "";
        if (WVCC_GetUsrId(location.c_str(), stored) == HLX4WVC9_OK) userId = stored;
    }
    std::string password;
    if (!readPasswordLine(password)) {
        std::fprintf(stderr, "hlx: cannot read the password from standard input\n");
        return kExitUsage;
    }
    if (userId.empty()) {
        forget(password);
        std::fprintf(stderr, "hlx: --password-stdin needs --user or a user ID in the logon file for %s\n",
                     location.c_str());
        return kExitUsage;
    }
    if (userId.size() > HLX_CREDENTIAL_MAX || password.size() > HLX_CREDENTIAL_MAX) {
        forget(password);
        std::fprintf(stderr, "hlx: the user ID or password is longer than %d characters\n", HLX_CREDENTIAL_MAX);
        return kExitUsage;
    }
    WVCC_Set_UserID_and_Password(location.c_str(), userId.c_str(), password.c_str());
    forget(password);
    return kExitOk;
}

}  // namespace hlx::cli
