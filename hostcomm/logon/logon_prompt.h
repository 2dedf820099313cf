#pragma once
// The modal logon prompt (window 4096 of the current resource library): the
// remote location (5635), the user ID (5637) and the password (5649), each
// prefilled; OK (1) hands back both fields exactly as typed, Cancel (2) ends
// the logon.
#include <string>

namespace hlx::logon {

struct LogonPromptRequest {
    std::string remoteLocation;
    std::string userId;
    std::string password;
    std::string text;               // passed to the window, not shown
    bool focusOnPassword = false;   // else the focus is on the user ID
    bool rejectedNotice = false;    // show strings 5653/5654 in a message box first
};

// True on OK (userId and password set); false on Cancel, also when the
// resource library cannot be loaded (noted in the error log).
bool showLogonPrompt(const LogonPromptRequest& request, std::string& userId, std::string& password);

}  // namespace hlx::logon
