// The exported logon functions: the credentials in the working list of the
// process's security manager.
#include <algorithm>
#include <cstring>

#include "api/api_guard.h"
#include "hlx4wvc9_cpp.h"
#include "hlx4wvc9.h"
#include "logon/sign_on_refusal.h"

namespace {

// Every exception becomes WVCC_LOGON_FAILED.
const hlx::api::GuardPolicy& logonPolicy() {
    static const hlx::api::GuardPolicy policy{{}, WVCC_LOGON_FAILED, WVCC_LOGON_FAILED};
    return policy;
}

// For functions whose callers get HLX4WVC9_OK whatever happens inside.
const hlx::api::GuardPolicy& alwaysZeroPolicy() {
    static const hlx::api::GuardPolicy policy{{}, HLX4WVC9_OK, HLX4WVC9_OK};
    return policy;
}

// The buffer must hold HLX_CREDENTIAL_MAX + 1 bytes: a longer value is cut to HLX_CREDENTIAL_MAX,
// and the NUL follows the last byte copied.
void copyOut(const std::string& value, char* buffer) {
    const std::size_t n = std::min<std::size_t>(value.size(), HLX_CREDENTIAL_MAX);
    std::memcpy(buffer, value.data(), n);
    buffer[n] = '\0';
}

std::string textOf(const char* text) { return text ? text : ""; }

// HLX4WVC9_OK with the user ID (and password) copied, or WVCC_LOGON_NO_ENTRY.
int copyCredentials(const char* remoteLocation, char* userId, char* password) {
    if (!userId) HLX_RAISE(hlx::WvccException("No user ID buffer.", 0));
    // Emptied before the lookup, so a location without an entry leaves an empty user ID. The
    // password buffer is not touched in that case.
    userId[0] = '\0';
    SecurityManager& manager = DdmGlobal::securMgr();
    const std::string location = textOf(remoteLocation);
    const std::string user = manager.getUsrId(location);
    if (user.empty()) return WVCC_LOGON_NO_ENTRY;
    if (password) {
        std::string clear = manager.getPwd(location);
        copyOut(clear, password);
        std::fill(clear.begin(), clear.end(), '\0');
    }
    // The user ID is copied last, so it stays empty if fetching the password throws.
    copyOut(user, userId);
    return HLX4WVC9_OK;
}

}  // namespace

extern "C" {

HLX4WVC9_API int WVCC_GetUsrId(const char* remoteLocation, char* userId) {
    const int rc = hlx::api::guardedCall("WVCC_GetUsrId(char*,char*)", logonPolicy(),
                                          [&] { return copyCredentials(remoteLocation, userId, nullptr); });
    if (rc == WVCC_LOGON_FAILED && userId) userId[0] = '\0';
    return rc;
}

HLX4WVC9_API int WVCC_GetUidPwd(const char* remoteLocation, char* userId, char* password) {
    const int rc =
        hlx::api::guardedCall("WVCC_GetUidPwd(char*,char*,char*)", logonPolicy(), [&] {
            // Checked here because copyCredentials takes a null password as a request for the user
            // ID alone and would return success.
            if (!password) HLX_RAISE(hlx::WvccException("No password buffer.", 0));
            return copyCredentials(remoteLocation, userId, password);
        });
    // The password check above throws before copyCredentials has emptied the user ID, so a failed
    // call needs this to leave no old text in the buffer.
    if (rc == WVCC_LOGON_FAILED && userId) userId[0] = '\0';
    return rc;
}

HLX4WVC9_API int WVCC_Set_UserID_and_Password(const char* remoteLocation, const char* userId,
                                              const char* password) {
    // The result is dropped on purpose of the fixed return value below: a caller cannot tell from
    // it whether the credentials were stored.
    hlx::api::guardedCall("WVCC_Set_UserID_and_Password(char*,char*,char*)", alwaysZeroPolicy(), [&] {
        DdmGlobal::securMgr().setUserPwd(textOf(remoteLocation), textOf(userId), textOf(password));
        return HLX4WVC9_OK;
    });
    return HLX4WVC9_OK;
}

HLX4WVC9_API int WVCC_Replace_UserID_and_Password(const char* remoteLocation, const char* userId,
                                                  const char* password) {
    return hlx::api::guardedCall("WVCC_Replace_UserID_and_Password(char*,char*,char*)", logonPolicy(), [&] {
        if (!remoteLocation || !*remoteLocation || !userId || !*userId) return WVCC_LOGON_FAILED;
        const std::string given = password ? password : "";
        DdmGlobal::securMgr().replaceUserPwd(remoteLocation, userId, password ? &given : nullptr);
        return HLX4WVC9_OK;
    });
}

HLX4WVC9_API int WVCC_Save_Logon_Entry(const char* remoteLocation) {
    return hlx::api::guardedCall("WVCC_Save_Logon_Entry(char*)", logonPolicy(), [&] {
        SecurityManager& manager = DdmGlobal::securMgr();
        const std::string location = textOf(remoteLocation);
        if (manager.getUsrId(location).empty()) return WVCC_LOGON_NO_ENTRY;
        return manager.saveEntry(location) ? HLX4WVC9_OK : WVCC_LOGON_NOT_SAVED;
    });
}

HLX4WVC9_API int WVCC_Remove_Logon_Entry(const char* remoteLocation) {
    return hlx::api::guardedCall("WVCC_Remove_Logon_Entry(char*)", logonPolicy(), [&] {
        bool found = false;
        if (!DdmGlobal::securMgr().removeEntry(textOf(remoteLocation), found)) return WVCC_LOGON_NOT_SAVED;
        return found ? HLX4WVC9_OK : WVCC_LOGON_NO_ENTRY;
    });
}

HLX4WVC9_API int WVCC_Get_Sign_On_Refusal(int* reason) {
    return hlx::api::guardedCall("WVCC_Get_Sign_On_Refusal(int*)", logonPolicy(), [&] {
        if (!reason) return WVCC_LOGON_FAILED;
        *reason = static_cast<int>(hlx::logon::lastSignOnRefusal());
        return HLX4WVC9_OK;
    });
}

}  // extern "C"
