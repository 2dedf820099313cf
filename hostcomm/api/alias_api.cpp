// Exported alias configuration functions.
#include <cstring>
#include <string>

#include "api/api_guard.h"
#include "hlx4wvc9_cpp.h"
#include "hlx4wvc9.h"

using namespace hlx;

namespace {

// The null test is needed because constructing a std::string from a null pointer is undefined.
std::string text(const char* s) { return s ? std::string(s) : std::string(); }

// True when `value` with its NUL fits a buffer of `size` bytes.
bool fits(const std::string& value, const char* buffer, int size) {
    // The strict comparison leaves room for the NUL: 10 characters need a size of at least 11.
    return buffer != nullptr && size > 0 && value.size() < static_cast<std::size_t>(size);
}

// Does no size check of its own, so fits must have accepted the same value and buffer first.
void copyOut(const std::string& value, char* buffer) { std::memcpy(buffer, value.c_str(), value.size() + 1); }

// Two exception classes have their own codes; anything else, whether a WvccException or not,
// becomes WVCR_ALIAS_FAILED. Being static, the policy is built once and shared by the functions
// below.
const api::GuardPolicy& aliasPolicy() {
    static const api::GuardPolicy policy{
        {api::catches<WvccNoDefaultServer>(WVCR_ALIAS_NO_DEFAULT_SERVER),
         api::catches<WvccRstFileNotFound>(WVCR_ALIAS_NO_RST_FILE)},
        WVCR_ALIAS_FAILED,
        WVCR_ALIAS_FAILED};
    return policy;
}

}  // namespace

extern "C" {

// Looks up an alias in the RST file and returns its remote name and location. On any result other
// than HLX4WVC9_OK both output buffers are unchanged.
HLX4WVC9_API int WVCR_Get_Alias_Info(const char* rstFile, const char* aliasName, WvcrAliasType aliasType,
                                     char* remoteName, int remoteNameSize, char* remoteLocation,
                                     int remoteLocationSize) {
    return api::guardedCall(
        "WVCR_Get_Alias_Info(char*,char*,WvcrAliasType,char*,int,char*,int)", aliasPolicy(), [&] {
            // Only values above WvcrAliasNlssTable are refused. One that passes but has no case of
            // its own takes the default branch.
            if (aliasType > WvcrAliasNlssTable) return WVCR_ALIAS_UNKNOWN_TYPE;
            AliasManager& aliases = DdmGlobal::aliasMgr();
            const std::string file = text(rstFile);
            const std::string alias = text(aliasName);
            std::string name;
            std::string location;
            switch (aliasType) {
                case WvcrAliasServer:
                    aliases.requestRemLoc(file, alias, location);
                    break;
                case WvcrAliasNlssTable:
                    // The table lookup depends on the file alone, so aliasName is not used.
                    aliases.requestNlssTableInfo(file, location);
                    break;
                case WvcrAliasFile:
                    aliases.requestRfnRloc(file, alias, name, location);
                    break;
                case WvcrAliasDataArea:
                    aliases.requestRdnRloc(file, alias, name, location);
                    break;
                case WvcrAliasUserSpace:
                    aliases.requestRunRloc(file, alias, name, location);
                    break;
                default:
                    aliases.requestRpnRloc(file, alias, name, location);
                    break;
            }
            // These two types yield only a location, so remoteName and its size are ignored and
            // may be null and 0.
            if (aliasType == WvcrAliasServer || aliasType == WvcrAliasNlssTable) {
                if (!fits(location, remoteLocation, remoteLocationSize)) return WVCR_ALIAS_TOO_LONG;
                copyOut(location, remoteLocation);
                return HLX4WVC9_OK;
            }
            // Both results are tested before either is copied, so a failure never leaves one
            // buffer filled and the other not.
            const bool nameFits = fits(name, remoteName, remoteNameSize);
            const bool locationFits = fits(location, remoteLocation, remoteLocationSize);
            if (!nameFits || !locationFits) {
                // When neither fits, only the location is logged. A null buffer or a size of 0
                // ends up here as well, whatever the length of the value.
                diag::errorLog().writeLine(
                    !locationFits ? "'" + location + "' specified in the RST file is too long."
                                  : "'" + name + "' specified in the RST file is too long. If it is data area, "
                                                 "make sure you do not use library name");
                return WVCR_ALIAS_TOO_LONG;
            }
            copyOut(name, remoteName);
            copyOut(location, remoteLocation);
            return HLX4WVC9_OK;
        });
}

HLX4WVC9_API int WVCR_Get_Server_Alias(const char* rstFile, const char* serverAlias, char* remoteLocation,
                                       int remoteLocationSize) {
    return api::guardedCall("WVCR_Get_Server_Alias(char*,char*,char*,int)", aliasPolicy(), [&] {
        const std::string alias = text(serverAlias);
        for (const AmServElem& server : DdmGlobal::aliasMgr().requestSetofAmSEntries(text(rstFile))) {
            if (server.serverAlias != alias) continue;
            if (!fits(server.remoteLocation, remoteLocation, remoteLocationSize)) return WVCR_ALIAS_TOO_LONG;
            copyOut(server.remoteLocation, remoteLocation);
            return HLX4WVC9_OK;
        }
        return WVCR_ALIAS_NOT_DEFINED;
    });
}

// A null file name is passed on as an empty one.
HLX4WVC9_API int WVCR_Load_RST_File(const char* rstFile) {
    return api::guardedCall("WVCR_Load_RST_File(char*)", aliasPolicy(), [&] {
        DdmGlobal::aliasMgr().loadRstFile(text(rstFile));
        return HLX4WVC9_OK;
    });
}

}  // extern "C"
