#pragma once
// The logon security manager: the user ID and password to present to each
// remote location. It reads them from the logon file FVDCSEC.TXT (current or
// old password form), prompts when they are missing or were rejected, keeps
// the credentials used last for the whole process, and writes the file back
// on request (always in the current form, owner-only). One manager per
// process, through DdmGlobal::securMgr().
#include <cstddef>
#include <string>
#include <vector>

#include "config/entry_file_servers.h"
#include "hlx4wvc9.h"
#include "logon/sm_element.h"

class HLX4WVC9_API SecurityManager : public EntryFileServers {
public:
    // Reads the logon file; see operator! for a file that could not be read.
    SecurityManager();
    ~SecurityManager() override;

    // FVDCSEC.TXT in the common directory.
    std::string locateInputFile() const override;

    // Of the working list; "" when the location has no entry.
    std::string getUsrId(std::string remoteLocation) const;
    std::string getPwd(std::string remoteLocation) const;

    // Credentials for a first logon, from the current credentials, the
    // working list or a prompt. Raises hlx::DdmSmgrLogonCancel (129) when
    // the user cancels.
    void RequestUidPwd(std::string remoteLocation, std::string& userId, std::string& password);
    // Credentials after the host rejected `userId`: always prompts. Raises
    // hlx::DdmSmgrLogonCancel (129) when the user cancels.
    void retryRequestUidPwd(std::string remoteLocation, std::string& userId, std::string& password);
    // Adds an entry when the location has none; an existing one stays.
    void setUserPwd(std::string remoteLocation, std::string userId, std::string password);

    // The saved list: what save() writes.
    std::vector<SMelement> requestSetofEntries() const;
    void resetSetofEntries(std::vector<SMelement> entries);
    // Writes the saved list to the logon file through a new file that
    // replaces the old one when complete; mode 0600. False (message 702)
    // when it cannot be written.
    bool save();
    bool saveLogonFile();

    // The credentials used last, shared by every manager of the process.
    static std::string getCurrUid();
    static std::string getCurrPwd();
    static std::string getCurrRmtLoc();
    static void setCurrUid(std::string userId);
    static void setCurrPwd(std::string password);
    static void setCurrRmtLoc(std::string remoteLocation);

    // The error indicator: non-zero when the file could not be read or an
    // entry could not be stored.
    int operator!() const { return error_ ? 1 : 0; }
    operator void*() const { return reinterpret_cast<void*>(static_cast<std::size_t>(error_)); }
    operator const void*() const { return reinterpret_cast<const void*>(static_cast<std::size_t>(error_)); }

    // The password encodings (they use no state of the manager).
    static std::string RIRScramble(std::string clear);
    static std::string RIRDescramble(std::string scrambled);
    static unsigned encode(const unsigned char* keyA, const unsigned char* keyB, const unsigned char* in,
                           unsigned char* out, unsigned length);
    static unsigned decode(const unsigned char* keyA, const unsigned char* keyB, const unsigned char* in,
                           unsigned char* out, unsigned length);
    // REQUIRES: record holds 137 bytes. Raises hlx::WvccException for a
    // password longer than 128 bytes.
    static void encodePassword(std::string clear, unsigned char* record);
    // REQUIRES: record holds 137 bytes, password at least 129.
    static void decodePassword(const unsigned char* record, char* password);
    static std::string convertToStr(const unsigned char* bytes, std::size_t count);
    static void convertToHex(std::string digits, unsigned char* out, std::size_t count);
    static int convertToIntFromHex(std::string digit);
    static std::string NewScramble(std::string clear);
    static std::string NewDescramble(std::string text);

private:
    void readEntries();
    SMelement* find(const std::string& remoteLocation);
    const SMelement* find(const std::string& remoteLocation) const;
    // Appends to the working list; false (messages 111, 112) when it cannot.
    bool storePromptedEntry(SMelement entry);
    [[noreturn]] void cancelled();

    std::vector<SMelement> working_;
    std::vector<SMelement> saved_;
    bool error_ = false;

    static std::string tempUid;
    static std::string tempPwd;
    static std::string rmtLoc;
};
