#pragma once
// Changes to the catalog of the file database (file_database.h): a file with
// its record format and key fields goes in, a file or a member goes out with
// everything it holds. Every function works on a connection the caller holds
// and inside the caller's transaction; StoreError when the store fails.
#include <cstdint>
#include <string>

#include "record_format.h"
#include "sqlite_store.h"

namespace halixsim::db {

// Inserts the file's row, its fields and key fields; gives `file` its id.
// StoreError when the library holds a file of that name already.
// REQUIRES: the fields are laid out (layOutRecord).
void insertFile(SqliteStore& store, FileDescription& file);
// A new physical file of `owner`: insertFile, its details (file_details.h)
// and, unless `member` is empty, a first member of that name. The member's
// id, 0 without one.
std::int64_t createFile(SqliteStore& store, FileDescription& file, const std::string& owner, const std::string& member,
                        const std::string& memberText = "");
// Removes the file with its members and their records, its fields, key
// fields, authorities and details.
void deleteFile(SqliteStore& store, std::int64_t fileId);
// Removes the member with its records.
void deleteMember(SqliteStore& store, std::int64_t memberId);

}  // namespace halixsim::db
