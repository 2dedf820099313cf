#include "logon/sign_on_retries.h"

#include "hlx4wvc9_cpp.h"
#include "logon/process_security_manager.h"

namespace hlx::logon {

void SignOnRetries::askAgain(std::string& userId, std::string& password) {
    SecurityManager& security = processSecurityManager();
    if (++refused_ >= kMostRefusedSignOns) security.giveUpLogon(remoteLocation_, refused_);
    security.retryRequestUidPwd(remoteLocation_, userId, password);
}

}  // namespace hlx::logon
