#pragma once
// The answer to a logon prompt, the password change dialog or a message box,
// however it was obtained. For the password change dialog userId holds the
// new password and password its repetition.
#include <string>

namespace hlx::log9 {

struct PromptAnswer {
    int result = 2;  // logon prompt: 1 OK, 2 Cancel; change dialog: 5696 OK, 5697 Cancel;
                     // message box: IDOK, IDYES, IDNO
    std::string userId;
    std::string password;
    int keep = 0;  // the password change dialog's check box

    ~PromptAnswer() {
        password.assign(password.size(), '\0');
        userId.assign(userId.size(), '\0');  // a new password in the change dialog
    }
};

}  // namespace hlx::log9
