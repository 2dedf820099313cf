// file_save_probe: drives the run-time's saves of a user's files from a
// process of its own, so that the tests can run it under the fault shim.
//
//   file_save_probe logon LOCATION USER PASSWORD
//       reads the logon file (DdmGlobal::securMgr()), puts the entry in the
//       saved list and saves: exit 0 saved, 1 refused or failed
//   file_save_probe rst FILE ALIAS LOCATION
//       loads the RST file, adds a server entry and saves it: exit 0 saved,
//       1 refused or failed (the reason printed), 2 not loaded
//   file_save_probe user LOCATION
//       asks for the user ID of LOCATION (WVCC_GetUsrId): the first use of
//       the common directory, for the logon file; prints it, exit 0
#include <cstdio>
#include <exception>
#include <string>

#include "hlx4wvc9_cpp.h"

namespace {

int saveLogon(const std::string& location, const std::string& user, const std::string& password) {
    SecurityManager& manager = DdmGlobal::securMgr();
    auto entries = manager.requestSetofEntries();
    SMelement entry;
    entry.remoteLocation = location;
    entry.userId = user;
    entry.password = password;
    entry.text.assign(1, ' ');  // the text of an entry saved after a prompt
    entry.passwordNotStored = false;
    entries.push_back(entry);
    manager.resetSetofEntries(entries);
    return manager.saveLogonFile() ? 0 : 1;
}

int saveRst(const std::string& file, const std::string& alias, const std::string& location) {
    AliasManager& aliases = DdmGlobal::aliasMgr();
    try {
        aliases.loadRstFile(file);
    } catch (const std::exception& e) {
        std::printf("not loaded: %s\n", e.what());
        return 2;
    }
    try {
        auto servers = aliases.requestSetofAmSEntries(file);
        AmServElem server;
        server.serverAlias = alias;
        server.remoteLocation = location;
        servers.push_back(server);
        aliases.resetSetofAmSEntries(file, servers);
        aliases.saveRstFile(file);
    } catch (const std::exception& e) {
        std::printf("not saved: %s\n", e.what());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "logon" && argc == 5) return saveLogon(argv[2], argv[3], argv[4]);
    if (command == "rst" && argc == 5) return saveRst(argv[2], argv[3], argv[4]);
    if (command == "user" && argc == 3) {
        char user[256] = "";
        const int rc = WVCC_GetUsrId(argv[2], user);
        std::printf("%d %s\n", rc, user);
        return 0;
    }
    std::fprintf(stderr, "usage: file_save_probe logon|rst|user ...\n");
    return 64;
}
