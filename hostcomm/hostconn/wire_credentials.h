#pragma once
// The user ID and password a host server connection signs on with: where
// they come from (the named shared memory a parent process left, or the
// logon security manager) and how they go on the wire (10 bytes of EBCDIC
// each). Passwords are wiped when these values go.
#include <string>

namespace hlx::hostconn {

// Credentials as the workstation has them.
struct Credentials {
    std::string userId;
    std::string password;

    ~Credentials();
};

// Credentials as they go on the wire: 10 bytes each in CCSID 500, padded
// with 0x40 (the password upper case: the DES substitute of levels 0 and 1);
// and as text for the substitutes of levels 2 and up: the user ID upper case
// (at most 10 characters), the password as typed, case kept.
struct WireCredentials {
    std::string userId;
    std::string password;
    std::string userText;
    std::string passwordText;

    ~WireCredentials();
};

// The named shared memory of the remote location, when a process that
// started this one left the credentials there (characters 1-10 the user ID,
// 11-20 the password, blank-padded); else SecurityManager::RequestUidPwd,
// which reads the logon file or prompts (DdmSmgrLogonCancel on Cancel).
Credentials obtainCredentials(const std::string& remoteLocation, bool sharedMemoryFirst);

// The user ID as the substitutes of levels 2 and up take it: upper case
// (letters a-z), cut to 10 characters.
std::string userIdText(const std::string& userId);

// A user ID or password as it goes on the wire: blank-padded to 10
// characters, cut to 10, upper-cased when asked (letters a-z), in CCSID 500.
std::string credentialField(const std::string& text, bool upperCase);

// The credentials for the wire. The security manager's current
// user ID and password win over the given ones when they are set and
// differ (they are what the user typed last).
WireCredentials wireCredentials(const Credentials& credentials);

// The text the named shared memory holds for `credentials`.
std::string sharedMemoryText(const Credentials& credentials);

}  // namespace hlx::hostconn
