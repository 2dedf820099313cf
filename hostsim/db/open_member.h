#pragma once
// A member of a physical file opened by a job: its cursor (arrival or keyed
// order), the record its open holds locked, and the record operations of the
// host's database: reads by position, relative record number and key, write,
// write by record number, update and delete of the locked record, release.
// Deleted records keep their number and are skipped by every read.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "db_session.h"
#include "record_format.h"

namespace halixsim::db {

struct OpenIntent {
    bool input = false;
    bool output = false;
    bool update = false;
    bool remove = false;
};

enum class RecordStatus {
    kOk,
    kEndOfFile,          // no record in that direction
    kNotFound,           // no record with that number or key
    kNoEqualKeyLeft,     // next / previous with equal key found none
    kInUse,              // another job holds the lock
    kHeldBySameJob,      // another open of this job holds the lock
    kDuplicateKey,
    kNoRecordLocked,     // update or delete without a read for update
    kNotKeyed,           // a key operation on an arrival-sequence open
    kInvalidKey,         // the key value does not fit the key fields
    kInvalidData,        // bad decimal data in a key field, null in a field that is not null-capable
    kRecordExists,       // write by record number onto an active record
    kStoreBusy,          // another job's unit of work holds the store beyond the wait
    kUnitOfWorkPending,  // a change outside commitment control while the unit of work is open
};

struct RecordImage {
    std::uint32_t rrn = 0;
    Bytes data;
    NullMap nulls;
};

struct ReadOptions {
    std::uint8_t positioning = 0;   // hostfacts::option positioning values
    bool lockForUpdate = false;
    bool positionOnly = false;
    std::optional<std::uint32_t> rrn;
    std::optional<Bytes> key;       // host format, key fields in key order
    std::optional<std::size_t> keyFields;
    std::size_t maxRecords = 1;     // > 1 only for first / last / next / previous without a lock
};

struct RecordResult {
    RecordStatus status = RecordStatus::kOk;
    std::vector<RecordImage> records;  // read records (none for position only)
    std::uint32_t rrn = 0;             // the record read or written last
    std::size_t processed = 0;         // records written
    std::optional<std::uint32_t> locked;
    std::string holder;                // job holding the lock, for kInUse
};

class OpenMember {
public:
    OpenMember(DbSession& session, FileDescription file, std::int64_t memberId, OpenIntent intent, bool keyedAccess,
               bool underCommitment);
    ~OpenMember();
    OpenMember(const OpenMember&) = delete;
    OpenMember& operator=(const OpenMember&) = delete;

    const FileDescription& file() const { return file_; }
    const OpenIntent& intent() const { return intent_; }
    bool keyedAccess() const { return keyedAccess_; }
    bool underCommitment() const { return underCommitment_; }
    std::uint32_t activeRecordCount();

    RecordResult read(const ReadOptions& wanted);
    // Writes the records at the end (or, with `rrn`, one record at that number).
    RecordResult write(const std::vector<RecordImage>& records, std::optional<std::uint32_t> rrn = std::nullopt);
    // Changes / deletes the record this open holds locked.
    RecordResult update(const RecordImage& record);
    RecordResult remove();
    void release();
    // Positions before the first record or after the last (releasing a
    // record held): the next read of the next or previous record starts there.
    void positionOutside(bool beforeFirst);

private:
    struct Position {
        enum class Kind { kBeforeFirst, kAfterLast, kAt } kind = Kind::kBeforeFirst;
        std::uint32_t rrn = 0;
        Bytes key;
    };
    struct Row {
        RecordImage image;
        Bytes sortKey;
    };
    struct Search {
        Bytes key;               // sortable form of the search key
        std::size_t length = 0;  // compared prefix of the record keys
    };
    bool ordered() const { return keyedAccess_ && file_.keyed(); }
    std::vector<Row> select(const std::string& condition, bool backwards, std::size_t limit, const Search& search);
    std::optional<Row> byNumber(std::uint32_t rrn);
    // The rows a read finds, or the status why none.
    RecordStatus find(const ReadOptions& wanted, std::vector<Row>& rows);
    // The sortable key of a record to be written; nothing when invalid.
    std::optional<Bytes> keyOf(const RecordImage& record);
    bool validNulls(const RecordImage& record) const;
    bool keyTaken(const Bytes& key, std::uint32_t except);
    std::uint32_t lastNumber();
    void releaseHeld();
    // Runs `change` on the record this open holds locked, as one change; on
    // success the lock passes to the unit of work or is released.
    RecordResult changeHeld(const std::function<RecordStatus(std::uint32_t)>& change);
    LockOwner owner() const;

    DbSession& session_;
    FileDescription file_;
    std::int64_t member_;
    OpenIntent intent_;
    bool keyedAccess_;
    bool underCommitment_;
    std::uint64_t openId_;
    Position position_;
    std::optional<std::uint32_t> held_;  // the record this open holds locked
};

}  // namespace halixsim::db
