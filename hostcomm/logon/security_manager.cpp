#include "hlx4wvc9_cpp.h"

#include <algorithm>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "base/common_directory.h"
#include "base/error_log.h"
#include "base/exceptions.h"
#include "base/message_numbers.h"
#include "base/message_text.h"
#include "base/thread_object.h"
#include "logon/credentials_lock.h"
#include "logon/logon_prompt.h"
#include "logon/password_codec.h"
#include "logon/process_security_manager.h"
#include "logon/resource_library.h"
#include "platform/file_system.h"
#include "platform/private_file.h"

namespace {

using hlx::diag::errorLog;

constexpr const char* kLogonFileName = "FVDCSEC.TXT";
constexpr const char* kContinuation = "             ";  // "DEFINE_USER" plus two blanks

enum class Field { UserId, Password, Location, Text, Other };

// The field's keyword is recognised in the text before its value, so that a
// value mentioning a keyword (a TEXT naming REMOTE_USER_NAME) cannot change
// another field.
Field fieldOf(const std::string& field) {
    // Without a parenthesis find gives npos, and the whole field is taken as the keyword.
    const std::string keyword = field.substr(0, field.find('('));
    if (keyword.find("REMOTE_USER_NAME") != std::string::npos) return Field::UserId;
    if (keyword.find("REMOTE_LOGON_PASSWORD") != std::string::npos) return Field::Password;
    if (keyword.find("REMOTE_LOCATION_NAME") != std::string::npos) return Field::Location;
    if (keyword.find("TEXT") != std::string::npos) return Field::Text;
    return Field::Other;
}

// The clear password of a stored value: empty is one blank, up to 10
// characters the old form, longer the current form; nothing for a current
// form that does not decode to a record as the encoder writes it.
std::optional<std::string> clearPassword(const std::string& stored) {
    // An empty value still counts as a stored password: readEntries sets passwordNotStored to
    // false for it, so RequestUidPwd strips the blank to "" and returns without prompting.
    if (stored.empty()) return " ";
    if (stored.size() <= hlx::logon::kOldFormMaxLength) return hlx::logon::rirDescramble(stored);
    return hlx::logon::readCurrentForm(stored.substr(0, hlx::logon::kCurrentFormDigits));
}

std::string stripBlanks(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return "";
    // For "  AB " the first non-blank is at 2 and the last at 3, which gives a length of 2.
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// A value on one line: a line end inside it would start a line of its own.
std::string oneLine(std::string value) {
    // Each line end becomes one blank, so the length stays the same: "A\r\nB" turns into "A" and
    // "B" with two blanks between.
    std::replace_if(value.begin(), value.end(), [](char c) { return c == '\n' || c == '\r'; }, ' ');
    return value;
}

// The field `keyword(value)` written so that the entry reader reads `value`
// back: the reader ends a field at the first word end where it has met a ")"
// and as many ")" as "(", and takes the value between the keyword's "(" and
// the field's last ")". A value whose parentheses do not pair (or pair up
// before its end) gets ")" in front of the keyword and "(" after the closing
// ")", as many as keep every earlier word end open and close the field at
// its last one; other values are written as they are.
std::string storedField(const std::string& keyword, const std::string& value) {
    const std::string blanks = hlx::passwords::kEntryFileBlanks;
    auto isBlank = [&](char c) { return blanks.find(c) != std::string::npos; };
    // The value's opens and closes at each word end before its last word.
    std::vector<std::pair<long, long>> wordEnds;
    long opens = 0, closes = 0;
    for (std::size_t i = 0; i < value.size(); ++i) {
        if (isBlank(value[i]) && i > 0 && !isBlank(value[i - 1])) wordEnds.emplace_back(opens, closes);
        if (value[i] == '(') ++opens;
        if (value[i] == ')') ++closes;
    }
    // With `before` ")" in front, a word end ends the field when its closes
    // (before + c) are not 0 and equal its opens (the keyword's and o).
    auto staysOpen = [&](long before) {
        return std::none_of(wordEnds.begin(), wordEnds.end(), [&](const std::pair<long, long>& end) {
            return before + end.second > 0 && before + end.second == 1 + end.first;
        });
    };
    long before = std::max(0L, opens - closes);
    while (!staysOpen(before)) ++before;
    const long after = before - (opens - closes);
    return std::string(static_cast<std::size_t>(before), ')') + keyword + "(" + value + ")" +
           std::string(static_cast<std::size_t>(after), '(');
}

// `unreadPassword`: the stored value of a password that could not be read,
// written back as it was while the entry has no password.
std::string entryText(const SMelement& entry, const std::string& unreadPassword) {
    std::string text = "DEFINE_USER  " + storedField("REMOTE_USER_NAME", oneLine(entry.userId)) + "\n";
    if (entry.passwordNotStored && !unreadPassword.empty()) {
        text += std::string(kContinuation) + storedField("REMOTE_LOGON_PASSWORD", unreadPassword) + "\n";
    } else if (!entry.passwordNotStored) {
        try {
            text += std::string(kContinuation) + "REMOTE_LOGON_PASSWORD(" + hlx::logon::newScramble(entry.password) +
                    ")\n";
        } catch (const hlx::WvccException&) {
            errorLog().logMessage(hlx::msg::kPasswordTooLong, {entry.remoteLocation});
        }
    }
    text += std::string(kContinuation) + storedField("REMOTE_LOCATION_NAME", oneLine(entry.remoteLocation)) + "\n";
    text += std::string(kContinuation) + storedField("TEXT", oneLine(entry.text)) + "\n\n";
    return text;
}

}  // namespace

using hlx::logon::CredentialsGuard;
using hlx::logon::credentialsLock;

namespace {

// The credentials the calling thread used last: the working credentials of
// its sign-ons, which no other thread's sign-on may present.
struct CurrentCredentials {
    std::string userId;
    std::string password;
    std::string remoteLocation;
};

CurrentCredentials& current() { return hlx::threadObject<CurrentCredentials>(); }

}  // namespace

SecurityManager::SecurityManager() { readEntries(); }

SecurityManager::~SecurityManager() {
    // saved_ has its own copies of the passwords, so both lists are overwritten.
    for (auto* list : {&working_, &saved_})
        for (auto& entry : *list) entry.password.assign(entry.password.size(), '\0');
}

std::string SecurityManager::locateInputFile() const { return hlx::locateCommonFile(kLogonFileName); }

void SecurityManager::readEntries() {
    if (loadPrivateInputFile() == 0) {
        errorLog().logMessage(hlx::msg::kLogonFileNotRead);
        errorLog().logMessage(hlx::msg::kConfigFileNotLoaded);
        error_ = true;
        return;
    }
    for (auto keyword = getNextEntryKeyword(); !keyword.empty(); keyword = getNextEntryKeyword()) {
        SMelement entry;
        std::string unreadPassword;
        for (auto field = getNextValueField(); !field.empty(); field = getNextValueField()) {
            const std::string value = getNextValue(field);
            switch (fieldOf(field)) {
                case Field::UserId: entry.userId = value; break;
                case Field::Password:
                    if (auto clear = clearPassword(value)) {
                        entry.password = std::move(*clear);
                        entry.passwordNotStored = false;
                        unreadPassword.clear();
                    } else {
                        // Counts as no stored password: the prompt asks for it.
                        entry.password.clear();
                        entry.passwordNotStored = true;
                        unreadPassword = value;
                    }
                    break;
                case Field::Location: entry.remoteLocation = value; break;
                case Field::Text: entry.text = value; break;
                case Field::Other: break;
            }
        }
        if (!entry.isValid()) {
            errorLog().logMessage(hlx::msg::kLogonEntryIncomplete);
            continue;
        }
        if (find(entry.remoteLocation)) {
            errorLog().logMessage(hlx::msg::kDuplicateLogonEntry, {entry.remoteLocation});
            continue;
        }
        if (!unreadPassword.empty()) {
            errorLog().logMessage(hlx::msg::kStoredPasswordUnreadable, {entry.remoteLocation});
            unreadablePasswords_[entry.remoteLocation] = unreadPassword;
        }
        try {
            working_.push_back(std::move(entry));
        } catch (const std::bad_alloc&) {
            errorLog().logMessage(hlx::msg::kLogonEntryNotStored);
            error_ = true;
            break;
        }
    }
    saved_ = working_;
}

// Compares the location exactly, letter case included. The pointer leads into working_ and is
// valid only until an entry is added or erased.
SMelement* SecurityManager::find(const std::string& remoteLocation) {
    auto it = std::find_if(working_.begin(), working_.end(),
                           [&](const SMelement& e) { return e.remoteLocation == remoteLocation; });
    return it == working_.end() ? nullptr : &*it;
}

const SMelement* SecurityManager::find(const std::string& remoteLocation) const {
    // The search itself modifies nothing, so dropping const here merely reuses it; the result is
    // const again for the caller.
    return const_cast<SecurityManager*>(this)->find(remoteLocation);
}

std::string SecurityManager::getUsrId(std::string remoteLocation) const {
    CredentialsGuard guard(credentialsLock());
    const SMelement* entry = find(remoteLocation);
    return entry ? entry->userId : std::string();
}

std::string SecurityManager::getPwd(std::string remoteLocation) const {
    CredentialsGuard guard(credentialsLock());
    const SMelement* entry = find(remoteLocation);
    return entry ? entry->password : std::string();
}

// When memory runs out, push_back leaves the list as it was.
bool SecurityManager::storePromptedEntry(SMelement entry) {
    try {
        working_.push_back(std::move(entry));
        return true;
    } catch (const std::bad_alloc&) {
        errorLog().logMessage(hlx::msg::kLogonEntryNotStored);
        errorLog().logMessage(hlx::msg::kCredentialsNotKept);
        return false;
    }
}

void SecurityManager::cancelled() {
    // No half-filled current credentials: the next request starts afresh.
    current().userId.clear();
    current().password.clear();
    current().remoteLocation.clear();
    errorLog().logMessage(hlx::msg::kLogonCancelled);
    HLX_RAISE(hlx::DdmSmgrLogonCancel(hlx::diag::messageText(hlx::msg::kLogonCancelled), hlx::msg::kLogonCancelled));
}

void SecurityManager::RequestUidPwd(std::string remoteLocation, std::string& userId, std::string& password) {
    CredentialsGuard guard(credentialsLock());
    if ((!current().userId.empty() || !current().password.empty()) && remoteLocation == current().remoteLocation) {
        userId = current().userId;
        password = current().password;
        return;
    }
    current().userId.clear();
    current().password.clear();
    current().remoteLocation.clear();
    hlx::logon::ResourceLibraryScope resources;
    if (SMelement* entry = find(remoteLocation)) {
        userId = entry->userId;
        current().userId = entry->userId;
        current().password = entry->password;
        current().remoteLocation = remoteLocation;
        password = stripBlanks(entry->password);
        if (!password.empty() || !entry->passwordNotStored) return;
        hlx::logon::LogonPromptRequest prompt{remoteLocation, entry->userId, "", entry->text, true, false};
        std::string typedUser, typedPassword;
        if (!hlx::logon::showLogonPrompt(prompt, typedUser, typedPassword)) cancelled();
        userId = current().userId = typedUser;
        password = current().password = typedPassword;
        // Found again: the list may have changed while the prompt was up.
        if (SMelement* current = find(remoteLocation)) {
            SMelement replacement{remoteLocation, typedUser, typedPassword, prompt.text, false};
            *current = std::move(replacement);
        } else {
            errorLog().logMessage(hlx::msg::kLogonEntryNotStored);
            errorLog().logMessage(hlx::msg::kCredentialsNotKept);
        }
        return;
    }
    userId.clear();
    password.clear();
    hlx::logon::LogonPromptRequest prompt{remoteLocation, "", "", "", false, false};
    std::string typedUser, typedPassword;
    if (!hlx::logon::showLogonPrompt(prompt, typedUser, typedPassword)) cancelled();
    userId = current().userId = typedUser;
    password = current().password = typedPassword;
    current().remoteLocation = remoteLocation;
    storePromptedEntry(SMelement{remoteLocation, typedUser, typedPassword, "", false});
}

void SecurityManager::retryRequestUidPwd(std::string remoteLocation, std::string& userId, std::string& password) {
    CredentialsGuard guard(credentialsLock());
    hlx::logon::ResourceLibraryScope resources;
    std::string text;
    auto it = std::find_if(working_.begin(), working_.end(),
                           [&](const SMelement& e) { return e.remoteLocation == remoteLocation; });
    if (it != working_.end()) {
        text = it->text;
        working_.erase(it);
    } else {
        errorLog().logMessage(hlx::msg::kNoLogonEntry);
    }
    // The current credentials belong to this location from now on, so that
    // they are never answered to another one.
    current().userId = userId;
    current().password.clear();
    current().remoteLocation = remoteLocation;
    hlx::logon::LogonPromptRequest prompt{remoteLocation, userId, "", text, true, true};
    std::string typedUser, typedPassword;
    if (!hlx::logon::showLogonPrompt(prompt, typedUser, typedPassword)) cancelled();
    userId = current().userId = typedUser;
    password = current().password = typedPassword;
    storePromptedEntry(SMelement{remoteLocation, typedUser, typedPassword, text, false});
}

void SecurityManager::giveUpLogon(std::string remoteLocation, int refusals) {
    CredentialsGuard guard(credentialsLock());
    if (SMelement* entry = find(remoteLocation)) {
        entry->password.assign(entry->password.size(), '\0');
        entry->password.clear();
        entry->passwordNotStored = true;
    }
    current().userId.clear();
    current().password.assign(current().password.size(), '\0');
    current().password.clear();
    current().remoteLocation.clear();
    const std::string count = std::to_string(refusals);
    errorLog().logMessage(hlx::msg::kSignOnGivenUp, {remoteLocation, count});
    HLX_RAISE(hlx::DdmSmgrLogonCancel(hlx::diag::messageText(hlx::msg::kSignOnGivenUp, {remoteLocation, count}),
                                      hlx::msg::kSignOnGivenUp));
}

void SecurityManager::setUserPwd(std::string remoteLocation, std::string userId, std::string password) {
    CredentialsGuard guard(credentialsLock());
    if (find(remoteLocation)) return;
    working_.push_back(SMelement{std::move(remoteLocation), std::move(userId), std::move(password), "", false});
}

void SecurityManager::replaceUserPwd(std::string remoteLocation, std::string userId, const std::string* password) {
    CredentialsGuard guard(credentialsLock());
    if (current().remoteLocation == remoteLocation) {
        current().userId.clear();
        current().password.assign(current().password.size(), '\0');
        current().password.clear();
        current().remoteLocation.clear();
    }
    SMelement replacement{remoteLocation, std::move(userId), password ? *password : "", "", password == nullptr};
    if (SMelement* entry = find(remoteLocation)) {
        replacement.text = entry->text;
        entry->password.assign(entry->password.size(), '\0');
        *entry = std::move(replacement);
        return;
    }
    working_.push_back(std::move(replacement));
}

bool SecurityManager::saveEntry(const std::string& remoteLocation) {
    CredentialsGuard guard(credentialsLock());
    const SMelement* entry = find(remoteLocation);
    if (!entry) return false;
    auto saved = std::find_if(saved_.begin(), saved_.end(),
                              [&](const SMelement& e) { return e.remoteLocation == remoteLocation; });
    const std::vector<SMelement> before = saved_;
    if (saved != saved_.end()) *saved = *entry;
    else saved_.push_back(*entry);
    if (save()) return true;
    saved_ = before;  // what the file still holds
    return false;
}

bool SecurityManager::removeEntry(const std::string& remoteLocation, bool& found) {
    CredentialsGuard guard(credentialsLock());
    auto matches = [&](const SMelement& e) { return e.remoteLocation == remoteLocation; };
    found = false;
    if (auto it = std::find_if(working_.begin(), working_.end(), matches); it != working_.end()) {
        it->password.assign(it->password.size(), '\0');
        working_.erase(it);
        found = true;
    }
    if (current().remoteLocation == remoteLocation) {
        current().userId.clear();
        current().password.assign(current().password.size(), '\0');
        current().password.clear();
        current().remoteLocation.clear();
    }
    auto saved = std::find_if(saved_.begin(), saved_.end(), matches);
    if (saved == saved_.end()) return true;
    found = true;
    const std::vector<SMelement> before = saved_;
    saved_.erase(saved);
    if (save()) {
        unreadablePasswords_.erase(remoteLocation);
        return true;
    }
    saved_ = before;
    return false;
}

std::vector<SMelement> SecurityManager::requestSetofEntries() const {
    CredentialsGuard guard(credentialsLock());
    return saved_;
}

void SecurityManager::resetSetofEntries(std::vector<SMelement> entries) {
    CredentialsGuard guard(credentialsLock());
    saved_ = std::move(entries);
}

bool SecurityManager::save() {
    CredentialsGuard guard(credentialsLock());
    const std::string path = locateInputFile();
    // Never written through: a file that others can change is not trusted
    // with new credentials either.
    if (const auto check = hlx::platform::checkPrivateFile(path); check.refused()) {
        errorLog().logMessage(hlx::msg::kPrivateFileNotSaved, {path, hlx::platform::refusalText(check, path)});
        return false;
    }
    if (error_ || lastLoadIncomplete()) {
        // The entries held are not the whole file: writing them would lose the rest.
        errorLog().logMessage(hlx::msg::kLogonFileNotSaved, {path});
        return false;
    }
    std::string content;
    for (const auto& entry : saved_) {
        const auto unread = unreadablePasswords_.find(entry.remoteLocation);
        content += entryText(entry, unread == unreadablePasswords_.end() ? std::string() : unread->second);
    }
    const int rc = hlx::platform::saveFile(path, content, true);
    content.assign(content.size(), '\0');
    if (rc != 0) {
        errorLog().logMessage(hlx::msg::kLogonFileNotWritten, {path, std::to_string(rc)});
        return false;
    }
    hlx::logon::recordOwnSave();
    return true;
}

bool SecurityManager::saveLogonFile() { return save(); }

std::string SecurityManager::getCurrUid() {
    CredentialsGuard guard(credentialsLock());
    return current().userId;
}
std::string SecurityManager::getCurrPwd() {
    CredentialsGuard guard(credentialsLock());
    return current().password;
}
std::string SecurityManager::getCurrRmtLoc() {
    CredentialsGuard guard(credentialsLock());
    return current().remoteLocation;
}
void SecurityManager::setCurrUid(std::string userId) {
    CredentialsGuard guard(credentialsLock());
    current().userId = std::move(userId);
}
void SecurityManager::setCurrPwd(std::string password) {
    CredentialsGuard guard(credentialsLock());
    current().password = std::move(password);
}
void SecurityManager::setCurrRmtLoc(std::string remoteLocation) {
    CredentialsGuard guard(credentialsLock());
    current().remoteLocation = std::move(remoteLocation);
}
