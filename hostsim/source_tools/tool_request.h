#pragma once
// What the tools' host programs that work on the file database share beside
// the request block (tool_request_block.h): the message data of a failure
// they answer, and their access to the file database.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "byte_codec.h"
#include "host_programs.h"
#include "sqlite_store.h"
#include "system_api.h"
#include "tool_request_block.h"

namespace halixsim {

// The message data of an exception as the host lays it out: each field
// blank-padded to its width, in the CCSID.
Bytes exceptionData(const ApiException& exception, std::uint16_t ccsid);

// A connection of its own to the run's file database (files.db in the data
// folder), as a job's database session has one.
std::unique_ptr<SqliteStore> openFileDatabase(const CallContext& context);

// One write to the file database: BEGIN IMMEDIATE, and ROLLBACK when it ends
// without commit().
class WriteTransaction {
public:
    explicit WriteTransaction(SqliteStore& store);
    ~WriteTransaction();
    WriteTransaction(const WriteTransaction&) = delete;
    WriteTransaction& operator=(const WriteTransaction&) = delete;
    void commit();

private:
    SqliteStore& store_;
    bool open_ = true;
};

}  // namespace halixsim
