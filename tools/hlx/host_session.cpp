#include "host_session.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "commands.h"
#include "hlx4wvc9.h"
#include "process_setup.h"
#include "return_code_text.h"

namespace hlx::cli {

// Reads the first line of standard input (without its line end) byte by
// byte, so that what follows stays for the command.
bool readPasswordLine(std::string& password) {
    password.clear();
    char c;
    for (;;) {
        const ssize_t n = ::read(0, &c, 1);
        if (n < 0) return false;
        // End of input ends the line as well, so a password piped without a newline is accepted,
        // and empty input gives an empty password rather than a failure.
        if (n == 0 || c == '\n') break;
        password += c;
    }
    // Input with CR LF line ends would otherwise leave the CR as the last character of the
    // password.
    if (!password.empty() && password.back() == '\r') password.pop_back();
    return true;
}

void forget(std::string& secret) {
    // Writing through a volatile pointer keeps the compiler from dropping the zeroing as dead
    // stores. It has to come before clear(), after which size() is 0 and the loop would do
    // nothing.
    volatile char* p = secret.data();
    for (std::size_t i = 0; i < secret.size(); ++i) p[i] = 0;
    secret.clear();
}

void addHostOptions(OptionSet& accepted) {
    accepted.flags.insert({"--password-stdin", "--sna", "--no-prompt"});
    accepted.valued.insert({"--user", "--rst", "--timeout", "--connect-timeout"});
}

std::string lastConnectionError() {
    char text[1024];
    int size = sizeof text, length = 0;
    WVCC_Get_Last_Error_Text(text, &size, &length);
    // The reported length is held between 0 and the buffer size, so a negative length gives "" and
    // one beyond the buffer does not read past it.
    return std::string(text, static_cast<std::size_t>(std::min<int>(std::max(length, 0), size)));
}

void reportCallFailure(const std::string& what, unsigned long code) {
    const auto rc = static_cast<std::uint32_t>(code);
    std::fprintf(stderr, "hlx: %s: %s\n", what.c_str(), callCodeText(rc).c_str());
    if (statusOfCallCode(rc) == kExitSignOn) {
        // Why: the host's reason for its last refusal, else no credentials.
        const std::string refusal = signOnRefusalText();
        std::fprintf(stderr, "hlx: %s\n",
                     !refusal.empty() ? refusal.c_str()
                                      : "no credentials were given: use --password-stdin, 'hlx login' or the prompt");
        return;
    }
    if (const std::string error = lastConnectionError(); !error.empty()) std::fprintf(stderr, "hlx: %s\n", error.c_str());
}

ExitStatus connectHost(const std::string& location, unsigned short& ccsid) {
    ccsid = 0;
    const int rc = WVCC_Get_Server_CCSID(location.c_str(), &ccsid);
    if (rc == HLX4WVC9_OK) return kExitOk;
    reportCallFailure("cannot connect to " + location, static_cast<unsigned long>(rc));
    return statusOfCallCode(static_cast<std::uint32_t>(rc));
}

ExitStatus resolveHost(const Arguments& args, const std::string& host, std::string& location, HostProfile& profile) {
    location = host;
    profile = HostProfile{};
    if (const auto rst = args.value("--rst")) {
        char remoteLocation[256];
        const int rc = WVCR_Get_Server_Alias(rst->c_str(), host.c_str(), remoteLocation, sizeof remoteLocation);
        if (rc != HLX4WVC9_OK) {
            const char* why = rc == WVCR_ALIAS_NO_RST_FILE    ? "no such RST file"
                              : rc == WVCR_ALIAS_NOT_DEFINED ? "the file defines no such server alias"
                                                              : "cannot be resolved";
            std::fprintf(stderr, "hlx: server alias %s of %s: %s (return code %d)\n", host.c_str(), rst->c_str(), why, rc);
            return rc == WVCR_ALIAS_NO_RST_FILE || rc == WVCR_ALIAS_NOT_DEFINED ? kExitNotFound : kExitFailed;
        }
        location = remoteLocation;
    }
    if (auto entry = findHostProfile(readHostsFile(hostsFilePath()), location)) {
        profile = *entry;
    } else if (auto oneOff = oneOffHost(location)) {
        profile = *oneOff;
        location = oneOff->name;
        useOneOffHostsTable(profile);
    } else {
        profile.name = profile.address = location;
    }
    if (location.empty() || location.size() > 64 || location.find_first_of(" /\t") != std::string::npos) {
        std::fprintf(stderr, "hlx: not a remote location name: '%s'\n", location.c_str());
        return kExitUsage;
    }
    return kExitOk;
}

ExitStatus applyHostSettings(const char* command, const Arguments& args, const std::string& location,
                             const HostProfile& profile) {
    if (const std::string why = applyTimeouts(args); !why.empty()) return usageError(command, why);
    if (args.has("--no-prompt") || args.has("--password-stdin")) turnOffTerminalPrompt();
    if (!profile.caFile.empty()) trustCaFile(profile.caFile);
    WVCC_Set_Network_Type(location.c_str(), args.has("--sna") || profile.sna ? "*SNA" : "*TCP");
    return kExitOk;
}

ExitStatus openHost(const Arguments& args, const std::string& host, std::string& location) {
    HostProfile profile;
    ExitStatus status = resolveHost(args, host, location, profile);
    if (status == kExitOk) status = applyHostSettings("", args, location, profile);
    if (status != kExitOk) return status;

    const std::string user = args.value("--user").value_or(profile.user);
    char stored[HLX_CREDENTIAL_MAX + 1] = "";
    const bool hasStored = WVCC_GetUsrId(location.c_str(), stored) == HLX4WVC9_OK;
    if (!args.has("--password-stdin")) {
        // Stored credentials of that user sign on; else the run-time's
        // prompt asks for the password, the user ID filled in (never a sign-on
        // with an empty password the host would count as refused).
        if (!user.empty() && (!hasStored || (args.has("--user") && user != stored)))
            WVCC_Replace_UserID_and_Password(location.c_str(), user.c_str(), nullptr);
        return kExitOk;
    }
    std::string userId = user.empty() && hasStored ? std::string(stored) : user;
    std::string password;
    if (!readPasswordLine(password)) {
        std::fprintf(stderr, "hlx: cannot read the password from standard input\n");
        return kExitUsage;
    }
    if (userId.empty()) {
        forget(password);
        std::fprintf(stderr, "hlx: --password-stdin needs --user, a user= of the hosts table or a user ID in the "
                             "logon file for %s\n", location.c_str());
        return kExitUsage;
    }
    if (userId.size() > HLX_CREDENTIAL_MAX || password.size() > HLX_CREDENTIAL_MAX) {
        forget(password);
        std::fprintf(stderr, "hlx: the user ID or password is longer than %d characters\n", HLX_CREDENTIAL_MAX);
        return kExitUsage;
    }
    // Credentials given for this call take the place of stored ones (the
    // logon file is not changed).
    WVCC_Replace_UserID_and_Password(location.c_str(), userId.c_str(), password.c_str());
    forget(password);
    return kExitOk;
}

}  // namespace hlx::cli
