/*
 * Collects the user ID and password for a host sign-on and converts them to the forms it needs.
 * obtainCredentials takes them from shared memory, in the layout that sharedMemoryText produces,
 * or else from the process's security manager. wireCredentials then weighs them against the
 * security manager's current pair and builds the fixed-length EBCDIC fields and the text forms
 * from whichever values it picked.
 */
#include "hostconn/wire_credentials.h"

#include "hlx4wvc9_cpp.h"
#include "hostconn/host_fields.h"
#include "hostconn/password_substitute.h"
#include "logon/process_security_manager.h"
#include "platform/shared_memory.h"

namespace hlx::hostconn {

namespace {

constexpr std::size_t kFieldLength = 10;
constexpr std::uint16_t kWireCcsid = 500;

std::string stripTrailingBlanks(std::string text) {
    const auto end = text.find_last_not_of(' ');
    // An all-blank text becomes empty; "AB  " has its last non-blank at index 1 and is erased from
    // index 2.
    text.erase(end == std::string::npos ? 0 : end + 1);
    return text;
}

}  // namespace

Credentials::~Credentials() { wipe(password); }
WireCredentials::~WireCredentials() {
    wipe(userId);
    wipe(password);
    wipe(passwordText);
}

std::string userIdText(const std::string& userId) {
    // The cut comes before the strip, so a blank left at the end by the cut goes too: "ABCDEFGHI
    // JK" becomes "ABCDEFGHI".
    std::string text = stripTrailingBlanks(userId.substr(0, kFieldLength));
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

Credentials obtainCredentials(const std::string& remoteLocation, bool sharedMemoryFirst) {
    Credentials credentials;
    if (sharedMemoryFirst) {
        if (auto text = platform::readSharedMemory(remoteLocation, 2 * kFieldLength)) {
            // Without the padding, a text shorter than 10 characters would make the second substr
            // throw.
            text->resize(2 * kFieldLength, ' ');
            credentials.userId = stripTrailingBlanks(text->substr(0, kFieldLength));
            credentials.password = stripTrailingBlanks(text->substr(kFieldLength, kFieldLength));
            wipe(*text);
            return credentials;
        }
    }
    logon::processSecurityManager().RequestUidPwd(remoteLocation, credentials.userId, credentials.password);
    return credentials;
}

std::string credentialField(const std::string& text, bool upperCase) {
    return hostField(text, kFieldLength, kWireCcsid, upperCase);
}

WireCredentials wireCredentials(const Credentials& credentials) {
    std::string currentUser = SecurityManager::getCurrUid();
    std::string currentPassword = SecurityManager::getCurrPwd();
    WireCredentials wire;
    // User ID and password are chosen separately, and an empty current value does not displace the
    // given one.
    const std::string& user =
        !currentUser.empty() && currentUser != credentials.userId ? currentUser : credentials.userId;
    const std::string& password = !currentPassword.empty() && currentPassword != credentials.password
                                      ? currentPassword
                                      : credentials.password;
    wire.userId = credentialField(user, true);
    wire.password = credentialField(password, true);
    wire.userText = userIdText(user);
    wire.passwordText = password;
    // `password` may refer to currentPassword, so the wipe has to come after the last use of it.
    wipe(currentPassword);
    return wire;
}

std::string sharedMemoryText(const Credentials& credentials) {
    std::string text = credentials.userId;
    // Filling the user ID to exactly 10 characters puts the password at offset 10, where
    // obtainCredentials expects it.
    text.resize(kFieldLength, ' ');
    text += credentials.password;
    text.resize(2 * kFieldLength, ' ');
    return text;
}

}  // namespace hlx::hostconn
