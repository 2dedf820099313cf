/*
 * Shows the password change dialog, which lives in a library loaded at run time, and turns its C
 * interface into a ChangeDialogAnswer. A missing library or entry is logged and gives the same
 * answer as Cancel, so callers need to test only ok.
 */
#include "hostconn/password_change_dialog.h"

#include <vector>

#include "base/error_log.h"
#include "hlx4log9.h"
#include "hostconn/password_substitute.h"
#include "platform/dynamic_library.h"

namespace hlx::hostconn {

namespace {
using ChangeDialogEntry = int (*)(const Hlx4Log9ChangePassword*, char*, int, int*);
}  // namespace

ChangeDialogAnswer::~ChangeDialogAnswer() { wipe(newPassword); }

ChangeDialogAnswer showChangePasswordDialog(const std::string& remoteLocation, const std::string& userId,
                                            bool keepChecked) {
    ChangeDialogAnswer answer;
    platform::DynamicLibrary library;
    ChangeDialogEntry dialog = nullptr;
    if (library.load("HLX4LOG9.DLL")) dialog = library.entry<ChangeDialogEntry>("HLX4LOG9_ChangePasswordDialog");
    if (!dialog) {
        diag::errorLog().writeLine(
            "The password change dialog could not be shown: the library HLX4LOG9 cannot be loaded or has no such "
            "dialog.");
        return answer;
    }
    // Holds bare pointers into the caller's strings, which must stay unchanged while the dialog is
    // open.
    const Hlx4Log9ChangePassword request{remoteLocation.c_str(), userId.c_str(), keepChecked ? 1 : 0};
    std::vector<char> typed(4 * HLX4LOG9_NEW_PASSWORD_MAX + 1, '\0');
    int keep = keepChecked ? 1 : 0;
    if (dialog(&request, typed.data(), static_cast<int>(typed.size()), &keep) == HLX4LOG9_CHANGE_OK) {
        // Ends the text inside the buffer whatever the dialog wrote, because the assignment below
        // reads up to the first zero byte.
        typed.back() = '\0';
        answer.ok = true;
        answer.newPassword = typed.data();
        answer.keep = keep != 0;
    }
    std::fill(typed.begin(), typed.end(), '\0');
    return answer;
}

}  // namespace hlx::hostconn
