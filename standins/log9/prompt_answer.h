#pragma once
// The answer to a logon prompt or message box, however it was obtained.
#include <string>

namespace hlx::log9 {

struct PromptAnswer {
    int result = 2;  // logon prompt: 1 OK, 2 Cancel; message box: IDOK, IDYES, IDNO
    std::string userId;
    std::string password;

    ~PromptAnswer() { password.assign(password.size(), '\0'); }
};

}  // namespace hlx::log9
