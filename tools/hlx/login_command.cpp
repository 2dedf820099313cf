// hlx login HOST, hlx logout HOST, hlx hosts: the credentials of the logon
// file and the hosts table.
#include <cstdio>

#include "commands.h"
#include "hlx4wvc9.h"
#include "host_session.h"
#include "return_code_text.h"

namespace hlx::cli {
namespace {

// The user ID stored for the location ("" when none).
std::string storedUser(const std::string& location) {
    char stored[HLX_CREDENTIAL_MAX + 1] = "";
    return WVCC_GetUsrId(location.c_str(), stored) == HLX4WVC9_OK ? stored : "";
}

// The credentials to try: from standard input, or the prompt (the user ID
// filled in when one is known); false after a message.
ExitStatus takeCredentials(const Arguments& args, const std::string& location, const std::string& user) {
    if (!args.has("--password-stdin")) {
        // A known user ID alone: the run-time's prompt asks for the password.
        if (!user.empty()) WVCC_Replace_UserID_and_Password(location.c_str(), user.c_str(), nullptr);
        return kExitOk;
    }
    std::string password;
    if (!readPasswordLine(password)) {
        std::fprintf(stderr, "hlx login: cannot read the password from standard input\n");
        return kExitUsage;
    }
    if (user.empty() || user.size() > HLX_CREDENTIAL_MAX || password.size() > HLX_CREDENTIAL_MAX) {
        forget(password);
        return usageError("login", user.empty() ? "--password-stdin needs --user or a user= of the hosts table"
                                                : "the user ID or password is too long");
    }
    WVCC_Replace_UserID_and_Password(location.c_str(), user.c_str(), password.c_str());
    forget(password);
    return kExitOk;
}

}  // namespace

ExitStatus runLogin(int argc, char** argv, int first) {
    OptionSet accepted;
    addHostOptions(accepted);
    Arguments args;
    bool done;
    ExitStatus status = parseCommand("login", argc, argv, first, accepted, 1, 1, args, done);
    if (status != kExitOk || done) return status;
    std::string location;
    HostProfile profile;
    if ((status = resolveHost(args, args.positional[0], location, profile)) != kExitOk) return status;
    if ((status = applyHostSettings("login", args, location, profile)) != kExitOk) return status;
    std::string user = args.value("--user").value_or(profile.user);
    if (user.empty()) user = storedUser(location);
    if ((status = takeCredentials(args, location, user)) != kExitOk) return status;

    // Stored only once the host took them.
    U2 ccsid = 0;
    if ((status = connectHost(location, ccsid)) != kExitOk) {
        std::fprintf(stderr, "hlx login: nothing was stored\n");
        return status;
    }
    WVCC_Shutdown_Server_TCP(location.c_str());
    const int rc = WVCC_Save_Logon_Entry(location.c_str());
    if (rc != HLX4WVC9_OK) {
        std::fprintf(stderr, "hlx login: the host took the credentials, but the logon file could not be written "
                             "(return code %d); %s tells why\n", rc, errorLogPath().c_str());
        return kExitFailed;
    }
    std::printf("signed on to %s as %s; the credentials are stored in the logon file\n", location.c_str(),
                storedUser(location).c_str());
    return kExitOk;
}

ExitStatus runLogout(int argc, char** argv, int first) {
    Arguments args;
    bool done;
    OptionSet accepted;
    accepted.valued.insert("--rst");
    ExitStatus status = parseCommand("logout", argc, argv, first, accepted, 1, 1, args, done);
    if (status != kExitOk || done) return status;
    std::string location;
    HostProfile profile;
    if ((status = resolveHost(args, args.positional[0], location, profile)) != kExitOk) return status;
    const int rc = WVCC_Remove_Logon_Entry(location.c_str());
    if (rc == WVCC_LOGON_NO_ENTRY) {
        std::fprintf(stderr, "hlx logout: the logon file holds no credentials for %s\n", location.c_str());
        return kExitNotFound;
    }
    if (rc != HLX4WVC9_OK) {
        std::fprintf(stderr, "hlx logout: the logon file could not be written (return code %d); %s tells why\n", rc,
                     errorLogPath().c_str());
        return kExitFailed;
    }
    std::printf("the credentials for %s are removed from the logon file\n", location.c_str());
    return kExitOk;
}

ExitStatus runHosts(int argc, char** argv, int first) {
    Arguments args;
    bool done;
    OptionSet accepted;
    accepted.valued.insert("--format");
    ExitStatus status = parseCommand("hosts", argc, argv, first, accepted, 0, 0, args, done);
    if (status != kExitOk || done) return status;
    OutputFormat format;
    if (!outputFormatOf(args, format)) return usageError("hosts", "--format takes text, csv or json");
    const std::string path = hostsFilePath();
    Table table{{"name", "address", "offset", "marks", "user", "ca", "stored"}, {}, {false, false, true}};
    for (const HostProfile& h : readHostsFile(path)) {
        std::string marks = std::string(h.sna ? "*SNA" : "") + (h.sna && h.tls ? " " : "") + (h.tls ? "*TLS" : "");
        table.rows.push_back({h.name, h.address, std::to_string(h.offset), marks, h.user, h.caFile, storedUser(h.name)});
    }
    writeTable(stdout, table, format);
    if (table.rows.empty()) std::fprintf(stderr, "hlx hosts: no entries in %s\n", path.c_str());
    return kExitOk;
}

}  // namespace hlx::cli
