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

// A record as a read finds it: its bytes are valid during the call only.
struct RecordView {
    std::uint32_t rrn = 0;
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;
    const std::uint8_t* nulls = nullptr;
    std::size_t nullCount = 0;
};

// Takes the records of a read one by one, in the order read.
class RecordSink {
public:
    virtual ~RecordSink() = default;
    virtual void take(const RecordView& record) = 0;
};

struct RecordResult {
    RecordStatus status = RecordStatus::kOk;
    std::vector<RecordImage> records;  // read records (none for position only, none given to a sink)
    std::size_t delivered = 0;         // records read (in `records` or given to the sink)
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
    // The records not deleted, as the catalogue counts them.
    std::uint32_t activeRecordCount();

    RecordResult read(const ReadOptions& wanted);
    // The same read, each record given to `sink` as it is found.
    RecordResult read(const ReadOptions& wanted, RecordSink& sink);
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
    // Sees each row a query finds: its record and its sortable key.
    using RowVisitor = std::function<void(const RecordView&, const std::uint8_t* sortKey, std::size_t sortKeySize)>;
    bool ordered() const { return keyedAccess_ && file_.keyed(); }
    // The rows found, each given to `visit`; their number.
    std::size_t select(const std::string& condition, bool backwards, std::size_t limit, const Search& search,
                       const RowVisitor& visit);
    std::optional<Row> byNumber(std::uint32_t rrn);
    // Finds the rows of a read, each given to `visit`; the status why none
    // when it finds none.
    RecordStatus find(const ReadOptions& wanted, const RowVisitor& visit);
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
    Bytes foundKey_;                      // the key of the last record a read found, kept for its room
    std::optional<std::uint32_t> held_;  // the record this open holds locked
};

}  // namespace halixsim::db
