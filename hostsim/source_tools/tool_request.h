#pragma once
// The request block of the workstation tools' host programs (parameter 1,
// layout in hlx/source_transfer.h) as a program reads and answers it, the
// data block beside it, and the file database the programs work on.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "byte_codec.h"
#include "host_programs.h"
#include "sqlite_store.h"
#include "system_api.h"

namespace halixsim {

class ToolRequest {
public:
    // REQUIRES: the block holds the whole request block (isComplete).
    ToolRequest(Bytes& block, std::uint16_t ccsid) : block_(block), ccsid_(ccsid) {}
    static bool isComplete(const Bytes& block);

    std::uint16_t type() const { return u16(0); }
    std::uint16_t u16(std::size_t offset) const;
    std::uint32_t u32(std::size_t offset) const;
    // Upper-cased, without surrounding blanks.
    std::string name(std::size_t offset, std::size_t width) const;
    // As sent, without trailing blanks.
    std::string text(std::size_t offset, std::size_t width) const;
    char character(std::size_t offset) const;

    void setU16(std::size_t offset, std::uint16_t value);
    void setU32(std::size_t offset, std::uint32_t value);
    void setStatus(std::uint16_t status);
    // Status 3101 with the message identifier and, after it, `data` (cut to
    // the end of the block, blanks after it).
    void endWithMessage(const std::string& id, const Bytes& data);
    std::uint16_t ccsid() const { return ccsid_; }

private:
    Bytes& block_;
    std::uint16_t ccsid_;
};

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
