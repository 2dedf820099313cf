#pragma once
// The password change dialog (template 5680 of HLX4LOG9): the remote
// location and user ID shown, the new password typed twice (10 characters
// at most; different entries are refused by the dialog itself) and a check
// box that asks for the new password to be kept in the logon file.
#include <string>

namespace hlx::hostconn {

struct ChangeDialogAnswer {
    bool ok = false;  // false: Cancel, or no dialog library
    std::string newPassword;
    bool keep = false;

    ~ChangeDialogAnswer();
};

ChangeDialogAnswer showChangePasswordDialog(const std::string& remoteLocation, const std::string& userId,
                                            bool keepChecked);

}  // namespace hlx::hostconn
