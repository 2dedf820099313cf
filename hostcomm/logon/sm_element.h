#pragma once
// One logon entry: the credentials of one remote location.
#include <string>

struct SMelement {
    std::string remoteLocation;  // the key; compared exactly
    std::string userId;
    std::string password;        // clear text in memory, never in the file
    std::string text;            // free description (TEXT keyword)
    // True when the file entry had no REMOTE_LOGON_PASSWORD field: written
    // back without one, and a blank password makes the manager prompt.
    bool passwordNotStored = true;

    bool isValid() const { return !userId.empty() && !remoteLocation.empty(); }
};
