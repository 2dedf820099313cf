#pragma once
// The simulated host's objects, kept in SQLite: user profiles, libraries, the
// job's initial library list, system values and message descriptions, and
// every further kind registered in object_kinds.h. It is filled from a JSON
// fixture on first start. Passwords are kept only as their tokens (DES,
// SHA-1 and SHA-512: one for each password level), never in the clear. Safe
// to use from several threads.
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "host_message.h"
#include "password_substitute.h"
#include "sqlite_store.h"

namespace halixsim {

// A password's tokens. A password that levels 0 and 1 cannot take (longer
// than 10 characters) has no DES token: it signs on at levels 2 and up only.
struct PasswordTokens {
    std::optional<Block> des;  // of the upper-case password (host form)
    Bytes sha1;                // levels 2 and 3
    Bytes sha512;              // level 4

    ~PasswordTokens();
};

// The tokens of `password` (UTF-8, 1 to 128 characters, case kept).
PasswordTokens passwordTokens(const std::string& userId, const std::string& password);

struct UserProfile {
    std::string userId;        // upper case, at most 10 characters
    Block passwordToken{};     // DES token of the password (host form); see hasDesToken
    bool hasDesToken = false;
    Bytes sha1Token;           // levels 2-3
    Bytes sha512Token;         // level 4
    bool passwordExpired = false;
    bool disabled = false;
    std::uint16_t jobCcsid = 37;
    std::string currentLibrary;
    std::string text;
};

class HostModel {
public:
    // Opens (creating when needed) the store in `path`.
    explicit HostModel(const std::string& path);

    // True when no fixture has been loaded into the store yet.
    bool isEmpty();
    // Loads a JSON fixture (its text): the registered messages, then each
    // registered object kind's member. Throws std::runtime_error naming what is
    // wrong, and then stores nothing.
    void loadFixture(const std::string& json);

    std::optional<UserProfile> user(const std::string& userId);
    // Stores a new password's tokens and clears the expired flag.
    void changePassword(const std::string& userId, const PasswordTokens& tokens);
    void setPasswordExpired(const std::string& userId, bool expired);

    std::vector<std::string> initialLibraryList();
    bool libraryExists(const std::string& name);
    // False when the library exists already.
    bool createLibrary(const std::string& name, const std::string& text);
    // False when there is no such library.
    bool deleteLibrary(const std::string& name);
    std::optional<std::string> systemValue(const std::string& name);
    // Removes what the job kept in its QTEMP (every kind's dropJobObjects).
    void endJob(const std::string& jobNumber);

    // A message of the host's message files with its replacement values filled in.
    // An unknown identifier yields CPF9898-like text naming it.
    HostMessage message(const std::string& id, const std::vector<std::string>& values);

    // Runs `work(store)` holding the model's lock: how an object kind of its own
    // file (see object_kinds.h) reads and writes its tables.
    template <typename Work>
    decltype(auto) withStore(Work&& work) {
        std::lock_guard lock(mutex_);
        return work(store_);
    }

private:
    void createSchema();
    std::mutex mutex_;
    SqliteStore store_;
};

}  // namespace halixsim
