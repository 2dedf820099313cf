#pragma once
// The kinds of object the host model keeps in its store. A kind owns its
// tables and the member of the JSON fixture that fills them.
//
// Extension point: a new kind (user spaces, files, ...) lives in a file of its
// own and registers itself there with one static object:
//   const RegisterObjectKind kUserSpaces{{"userSpaces", FixtureShape::kArray,
//       "CREATE TABLE IF NOT EXISTS user_spaces(...);", loadUserSpaces}};
// The model creates every registered kind's tables when it opens the store and,
// when a fixture is loaded, hands each kind its member (in the order of the
// keys, inside one transaction; a missing member is an empty one). Its look-ups
// go through HostModel::withStore, declared in the same file as the kind, so
// no central switch or class is edited. Registration runs before main().
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sqlite_store.h"

namespace halixsim {

enum class FixtureShape { kArray, kObject };

struct ObjectKind {
    std::string fixtureKey;  // the top-level member of the fixture, e.g. "users"
    FixtureShape shape = FixtureShape::kArray;
    std::string schema;      // SQL creating its tables if they do not exist yet
    // Stores the member's content; throws std::runtime_error (or a JSON
    // exception) naming what is wrong, and the whole load is undone.
    std::function<void(SqliteStore& store, const nlohmann::json& member)> loadFixture;
    // Optional: removes what a job kept in its QTEMP when the job ends; with
    // an empty job number, what every job kept (when the store is opened, no
    // job of an earlier run is alive).
    std::function<void(SqliteStore& store, const std::string& jobNumber)> dropJobObjects = {};
};

struct RegisterObjectKind {
    explicit RegisterObjectKind(ObjectKind kind);
};

// Every registered kind, ordered by fixture key.
std::vector<ObjectKind> registeredObjectKinds();
// Fixture keys registered more than once; empty in a sound build.
std::vector<std::string> conflictingObjectKinds();

// A host name from the fixture: upper case, 1 to 10 characters; throws
// std::runtime_error naming `what` otherwise.
std::string checkedName(const std::string& value, const char* what);

}  // namespace halixsim
