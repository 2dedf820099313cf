#pragma once
// The file database as the host's programs and its object catalogue reach
// it. While an InstalledFileDatabase lives (halixsim installs its database
// for the whole run), every physical file is an object *FILE (attribute PF,
// in the tools' lists PF-DTA or PF-SRC) of its library, and the tools'
// description program QVDEFILE reads the files' descriptions from it. Its
// object size is the file's own (file_details.h), else 49152 bytes plus 4096
// per field plus the bytes of its records, in 4096-byte pages.
#include <cstdint>
#include <functional>
#include <optional>

#include "file_database.h"
#include "file_details.h"
#include "host_time.h"

namespace halixsim::db {

class InstalledFileDatabase {
public:
    explicit InstalledFileDatabase(FileDatabase& database);
    ~InstalledFileDatabase();
    InstalledFileDatabase(const InstalledFileDatabase&) = delete;
    InstalledFileDatabase& operator=(const InstalledFileDatabase&) = delete;
};

// Runs work(store) on the installed database's own connection, holding its
// lock; false when there is none.
bool withInstalledFiles(const std::function<void(SqliteStore&)>& work);
// Runs work(database) with the installed database itself; false when there is none.
bool withInstalledDatabase(const std::function<void(FileDatabase&)>& work);

// The records of the file (those not deleted, as the catalogue counts them)
// and its members.
struct FileContent {
    std::uint64_t records = 0;
    std::uint64_t members = 0;
};
FileContent fileContent(SqliteStore& store, const FileDescription& file);
// When the file was created: when its first member was; nothing for a file without members.
std::optional<HostDateTime> fileCreated(SqliteStore& store, const FileDescription& file);
std::uint64_t databaseFileSize(const FileDescription& file, const FileDetails& details, const FileContent& content);

}  // namespace halixsim::db
