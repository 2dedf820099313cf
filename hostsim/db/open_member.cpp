/*
 * Reads and changes the records of one open member through SQL on the records table. A read goes
 * through find, which turns the wanted positioning into a condition, and select, which runs it and
 * hands over the rows; the read then moves the position that later relative reads start from. A
 * read for update also locks its record, and update and remove work on that held record alone.
 * Writes, updates and removals run in a ChangeScope and last only if the scope is told to keep
 * them.
 */
#include "open_member.h"

#include <chrono>
#include <functional>

#include "hlx/host_facts.h"
#include "record_rows.h"

namespace halixsim::db {

namespace hf = hlx::hostfacts;
namespace opt = hf::option;

namespace {

constexpr std::uint32_t kLargestGap = 100000;  // a write by number may leave at most this many deleted records

RecordStatus changeRefused(ChangeStart start) {
    return start == ChangeStart::kStoreBusy ? RecordStatus::kStoreBusy : RecordStatus::kUnitOfWorkPending;
}

}  // namespace

// The count of opens under commitment goes up here and down in the destructor, so the two must
// stay paired. The open id is new for each open, which lets the lock table tell two opens of the
// same job apart.
OpenMember::OpenMember(DbSession& session, FileDescription file, std::int64_t memberId, OpenIntent intent,
                       bool keyedAccess, bool underCommitment)
    : session_(session),
      file_(std::move(file)),
      member_(memberId),
      intent_(intent),
      keyedAccess_(keyedAccess),
      underCommitment_(underCommitment),
      openId_(session.newOpenId()) {
    if (underCommitment_) session_.countCommitmentOpen(true);
}

OpenMember::~OpenMember() {
    if (underCommitment_) session_.countCommitmentOpen(false);
    session_.locks().releaseOpen(session_.id(), openId_);
}

LockOwner OpenMember::owner() const { return {session_.id(), openId_, session_.jobName()}; }

// Reads the count kept with the member instead of counting rows; a member that is no longer there
// gives 0.
std::uint32_t OpenMember::activeRecordCount() {
    Statement count(session_.store(), "SELECT active_records FROM members WHERE member_id = ?1");
    count.bind(1, member_);
    return count.step() ? static_cast<std::uint32_t>(count.integer(0)) : 0;
}

// Deleted records count too, since their rows keep their numbers. An empty member gives 0, and an
// aggregate query has one row in any case, so the result of step() needs no test.
std::uint32_t OpenMember::lastNumber() {
    Statement last(session_.store(), "SELECT COALESCE(MAX(rrn), 0) FROM records WHERE member_id = ?1");
    last.bind(1, member_);
    last.step();
    return static_cast<std::uint32_t>(last.integer(0));
}

namespace {

// The view points into the statement's current row, so a visitor has to copy what it wants to keep
// beyond its call.
RecordView viewOf(const Statement& row) {
    return {static_cast<std::uint32_t>(row.integer(0)), row.blobData(1), row.blobSize(1), row.blobData(2), row.blobSize(2)};
}

}  // namespace

// Runs one search and returns how many rows it visited. The conditions from find share fixed
// parameter numbers: ?2 and ?3 are the key and number of the position, ?4 and ?5 the searched key
// and its length. This function does not move the position.
std::size_t OpenMember::select(const std::string& condition, bool backwards, std::size_t limit, const Search& search,
                               const RowVisitor& visit) {
    // The record number settles the order among equal keys. Without it a later read that continues
    // from a key and number could skip or repeat records.
    std::string order = ordered() ? (backwards ? "sort_key DESC, rrn DESC" : "sort_key, rrn")
                                  : (backwards ? "rrn DESC" : "rrn");
    // An arrival-sequence read moves by record number alone: no key to fetch.
    // A keyed read goes through the key index, which holds the records with
    // a key (all of a keyed file's).
    const bool keyed = ordered();
    // The parentheses round the condition are needed, because find passes conditions that contain
    // OR.
    std::string sql = std::string("SELECT rrn, data, null_map") + (keyed ? ", sort_key" : "") +
                      " FROM records WHERE member_id = ?1 AND deleted = 0 AND " +
                      (keyed ? "sort_key IS NOT NULL AND (" : "(") + condition + ") ORDER BY " + order + " LIMIT ?6";
    // A handful of texts in all: each is prepared once on the job's connection.
    Statement query(session_.store(), sql.c_str());
    // Numbers that the condition leaves out can still be bound, since ?6 in the LIMIT makes SQLite
    // count the parameters up to 6.
    query.bind(1, member_)
        .bind(3, std::int64_t{position_.rrn})
        .bind(5, static_cast<std::int64_t>(search.length))
        .bind(6, static_cast<std::int64_t>(limit));
    if (!position_.key.empty()) query.bind(2, position_.key);
    if (!search.key.empty()) query.bind(4, search.key);
    std::size_t found = 0;
    while (query.step()) {
        if (keyed)
            visit(viewOf(query), query.blobData(3), query.blobSize(3));
        else
            visit(viewOf(query), nullptr, 0);
        ++found;
    }
    return found;
}

// Deleted records give nothing here, which is also how write learns that a number is free. The row
// is copied, so it outlasts the query.
std::optional<OpenMember::Row> OpenMember::byNumber(std::uint32_t rrn) {
    Statement query(session_.store(),
                    "SELECT rrn, data, null_map, sort_key FROM records WHERE member_id = ?1 AND rrn = ?2 AND deleted = 0");
    query.bind(1, member_).bind(2, std::int64_t{rrn});
    if (!query.step()) return std::nullopt;
    Row row;
    row.image.rrn = rrn;
    row.image.data = query.blob(1);
    row.image.nulls = query.blob(2);
    row.sortKey = query.blob(3);
    return row;
}

// Finds the records for a positioning and passes them to `visit`; moving the position is left to
// read. Running off either end gives kEndOfFile, a key or number that matches nothing gives
// kNotFound, and the equal-key reads have a status of their own.
RecordStatus OpenMember::find(const ReadOptions& wanted, const RowVisitor& visit) {
    using Kind = Position::Kind;
    // At key K and record 5, "after" takes first the records with key K and a number above 5, then
    // those with higher keys. "before" mirrors it.
    const std::string after = ordered() ? "sort_key > ?2 OR (sort_key = ?2 AND rrn > ?3)" : "rrn > ?3";
    const std::string before = ordered() ? "sort_key < ?2 OR (sort_key = ?2 AND rrn < ?3)" : "rrn < ?3";
    // A request for 0 records still looks for one, so that positioning works.
    const std::size_t limit = std::max<std::size_t>(1, wanted.maxRecords);
    Search search;
    // Fills `search` from the given key, or from the current record's key when there is none. The
    // length is that of the sortable form, which select compares as a prefix.
    auto searchKey = [&]() -> RecordStatus {
        if (!ordered()) return RecordStatus::kNotKeyed;
        if (!wanted.key) {
            // Next / previous with equal key without a key: the current record's key.
            if (position_.kind != Kind::kAt) return RecordStatus::kInvalidKey;
            search.key = position_.key;
            search.length = position_.key.size();
            return RecordStatus::kOk;
        }
        std::size_t fields = wanted.keyFields.value_or(file_.keys.size());
        // With key fields of 6 and 3 bytes, a value of 6 bytes means one field and one of 9 bytes
        // means both. If no length matches, all key fields are assumed and sortableSearchKey
        // decides.
        if (!wanted.keyFields) {
            // The number of key fields follows from the length of the value.
            for (std::size_t n = 1; n <= file_.keys.size(); ++n)
                if (file_.keyLength(n) == wanted.key->size()) fields = n;
        }
        auto key = sortableSearchKey(file_, *wanted.key, fields);
        if (!key) return RecordStatus::kInvalidKey;
        search.key = *key;
        search.length = sortableKeyLength(file_, fields);
        return RecordStatus::kOk;
    };
    auto endOr = [](std::size_t found) { return found == 0 ? RecordStatus::kEndOfFile : RecordStatus::kOk; };
    auto one = [&](std::optional<std::uint32_t> rrn) {
        auto row = rrn ? byNumber(*rrn) : std::nullopt;
        if (!row) return RecordStatus::kNotFound;
        const RecordImage& r = row->image;
        visit({r.rrn, r.data.data(), r.data.size(), r.nulls.data(), r.nulls.size()}, row->sortKey.data(), row->sortKey.size());
        return RecordStatus::kOk;
    };
    switch (wanted.positioning) {
        case opt::kFirst: return endOr(select("1", false, limit, search, visit));
        case opt::kLast: return endOr(select("1", true, limit, search, visit));
        case opt::kNext:
            // After the last record nothing follows, and before the first record "next" is the
            // same as "first", which is why that case below uses the condition "1".
            if (position_.kind == Kind::kAfterLast) return RecordStatus::kEndOfFile;
            return endOr(select(position_.kind == Kind::kBeforeFirst ? "1" : after, false, limit, search, visit));
        case opt::kPrevious:
            if (position_.kind == Kind::kBeforeFirst) return RecordStatus::kEndOfFile;
            return endOr(select(position_.kind == Kind::kAfterLast ? "1" : before, true, limit, search, visit));
        case opt::kSameRecord:
            return one(position_.kind == Kind::kAt ? std::optional<std::uint32_t>(position_.rrn) : std::nullopt);
        case opt::kRelativeRecord:
            return one(wanted.rrn);
        case opt::kKeyEqual:
        case opt::kKeyEqualOrAfter:
        case opt::kKeyAfter:
        case opt::kKeyBefore:
        case opt::kKeyEqualOrBefore: {
            // Without this test searchKey would fall back on the current record's key, which is
            // meant for the equal-key reads alone.
            if (!wanted.key) return ordered() ? RecordStatus::kInvalidKey : RecordStatus::kNotKeyed;
            if (auto status = searchKey(); status != RecordStatus::kOk) return status;
            // The comparison covers the searched prefix. With keys A1, A2 and B1 and the prefix A,
            // equal-or-after finds A1, after finds B1, equal-or-before finds A2 and before finds
            // nothing.
            const char* op = wanted.positioning == opt::kKeyEqual          ? "="
                             : wanted.positioning == opt::kKeyEqualOrAfter ? ">="
                             : wanted.positioning == opt::kKeyAfter        ? ">"
                             : wanted.positioning == opt::kKeyBefore       ? "<"
                                                                         : "<=";
            // Searching towards lower keys has to sort descending, so that the limit of 1 takes
            // the nearest record and not the first of the member.
            bool backwards = wanted.positioning == opt::kKeyBefore || wanted.positioning == opt::kKeyEqualOrBefore;
            // A whole key at or after the searched prefix bounds the search
            // through the key index (redundant for the result).
            const std::string bound = backwards ? "" : "sort_key >= ?4 AND ";
            return select(bound + "substr(sort_key, 1, ?5) " + op + " ?4", backwards, 1, search, visit) == 0
                       ? RecordStatus::kNotFound : RecordStatus::kOk;
        }
        case opt::kNextEqualKey:
        case opt::kPreviousEqualKey: {
            if (auto status = searchKey(); status != RecordStatus::kOk) return status;
            bool backwards = wanted.positioning == opt::kPreviousEqualKey;
            std::string condition = "sort_key >= ?4 AND substr(sort_key, 1, ?5) = ?4";
            // From a current record the search goes on beyond it; from outside the records it
            // takes the first match in the direction of reading.
            if (position_.kind == Kind::kAt) condition += " AND (" + (backwards ? before : after) + ")";
            // From this end nothing lies in the direction of reading, so the query is not run.
            if ((backwards && position_.kind == Kind::kBeforeFirst) || (!backwards && position_.kind == Kind::kAfterLast))
                return RecordStatus::kNoEqualKeyLeft;
            return select(condition, backwards, 1, search, visit) == 0 ? RecordStatus::kNoEqualKeyLeft : RecordStatus::kOk;
        }
        default: return RecordStatus::kNotFound;
    }
}

// Collects copies of the records, since the views handed to a sink do not outlast the call to
// take().
RecordResult OpenMember::read(const ReadOptions& wanted) {
    struct Collect : RecordSink {
        std::vector<RecordImage>* into;
        void take(const RecordView& r) override {
            into->push_back({r.rrn, Bytes(r.data, r.data + r.size), NullMap(r.nulls, r.nulls + r.nullCount)});
        }
    };
    RecordResult result;
    Collect collect;
    collect.into = &result.records;
    // The local result is named `read` as well and hides the method, hence the explicit this->.
    RecordResult read = this->read(wanted, collect);
    read.records = std::move(result.records);
    return read;
}

// Each read first gives up the record held by the one before, even if it then finds nothing. A
// locking read delivers one record; a plain read may deliver several and leaves the position at
// the last of them.
RecordResult OpenMember::read(const ReadOptions& wanted, RecordSink& sink) {
    RecordResult result;
    releaseHeld();
    // A lock asked for on an open that neither updates nor removes is left out, and the read goes
    // on as a plain one.
    if (wanted.lockForUpdate && (intent_.update || intent_.remove)) {
        std::optional<std::uint32_t> found;
        // Even if several records were asked for, the first one found is the one to lock.
        result.status = find(wanted, [&](const RecordView& r, const std::uint8_t*, std::size_t) {
            if (!found) found = r.rrn;
        });
        if (result.status != RecordStatus::kOk) return result;
        const std::uint32_t rrn = *found;
        auto wait = std::chrono::milliseconds(std::int64_t{file_.recordWaitSeconds} * 1000);
        auto lock = session_.locks().acquire(member_, rrn, owner(), wait);
        // The position has not moved yet, so after a refusal the same read can be tried again. The
        // result names the record and who holds it.
        if (lock.outcome != LockOutcome::kGranted) {
            result.status = lock.outcome == LockOutcome::kHeldBySameJob ? RecordStatus::kHeldBySameJob : RecordStatus::kInUse;
            result.holder = lock.holder;
            result.rrn = rrn;
            return result;
        }
        // Set before the record is read again, so that releaseHeld frees the lock if the record
        // has gone in the meantime.
        held_ = rrn;
        // The record may have changed while the lock was waited for.
        auto fresh = byNumber(rrn);
        if (!fresh) {
            releaseHeld();
            result.status = RecordStatus::kNotFound;
            return result;
        }
        // Takes the key from the second read, because the record may have been given another key
        // during the wait.
        position_ = {Position::Kind::kAt, rrn, fresh->sortKey};
        result.rrn = rrn;
        result.locked = rrn;
        if (!wanted.positionOnly) {
            const RecordImage& r = fresh->image;
            sink.take({rrn, r.data.data(), r.data.size(), r.nulls.data(), r.nulls.size()});
            result.delivered = 1;
        }
        return result;
    }
    // The position moves to the last record found; the key it had bounds
    // the query until then.
    std::uint32_t lastRrn = 0;
    Bytes& lastKey = foundKey_;
    std::size_t found = 0;
    result.status = find(wanted, [&](const RecordView& r, const std::uint8_t* key, std::size_t keySize) {
        lastRrn = r.rrn;
        // An arrival-sequence read passes no key. The buffer then needs clearing just when an
        // earlier read left something in it.
        if (keySize > 0 || !lastKey.empty()) lastKey.assign(key, key + keySize);
        ++found;
        if (!wanted.positionOnly) sink.take(r);
    });
    // A failed read leaves the position alone. Reading next at the end therefore gives kEndOfFile
    // again, but finds a record that has been added behind in the meantime.
    if (result.status != RecordStatus::kOk) return result;
    position_.kind = Position::Kind::kAt;
    position_.rrn = lastRrn;
    position_.key.swap(lastKey);
    result.rrn = lastRrn;
    result.delivered = wanted.positionOnly ? 0 : found;
    return result;
}

// There must be one flag per field, each flag must be one of the two known values, and null is
// accepted just for null-capable fields.
bool OpenMember::validNulls(const RecordImage& record) const {
    if (record.nulls.size() != file_.fields.size()) return false;
    for (std::size_t i = 0; i < file_.fields.size(); ++i) {
        std::uint8_t flag = record.nulls[i];
        if (flag != hf::slot::kNull && flag != hf::slot::kNotNull) return false;
        if (flag == hf::slot::kNull && !file_.fields[i].nullable) return false;
    }
    return true;
}

// The caller must have checked the record length, as the key is read straight from the data. An
// unkeyed file gives an empty key; nothing at all means that the data makes no valid key.
std::optional<Bytes> OpenMember::keyOf(const RecordImage& record) {
    if (!file_.keyed()) return Bytes();
    return sortableKey(file_, record.data.data(), record.nulls, file_.keys.size());
}

// `except` keeps a record from clashing with itself when it is updated. write passes 0, a number
// that it refuses for records. The key of a deleted record is free again.
bool OpenMember::keyTaken(const Bytes& key, std::uint32_t except) {
    if (!file_.keyed() || !file_.uniqueKeys) return false;
    Statement query(session_.store(),
                    // The key index, named: without statistics SQLite would
                    // scan the member by its primary key instead.
                    "SELECT 1 FROM records INDEXED BY records_by_key"
                    " WHERE member_id = ?1 AND deleted = 0 AND sort_key = ?2 AND rrn <> ?3");
    query.bind(1, member_).bind(2, key).bind(3, std::int64_t{except});
    return query.step();
}

// Stops at the first record that fails but keeps those before it. If the second of three has a key
// already taken, the status is kDuplicateKey, `processed` is 1 and the first record stays. Without
// `rrn` records are appended after the last number, deleted ones included.
RecordResult OpenMember::write(const std::vector<RecordImage>& records, std::optional<std::uint32_t> rrn) {
    RecordResult result;
    ChangeScope change(session_, underCommitment_);
    if (auto start = change.start(); start != ChangeStart::kStarted) {
        result.status = changeRefused(start);
        return result;
    }
    std::uint32_t last = lastNumber();
    RecordRowWriter rows(session_.store());
    for (const auto& record : records) {
        if (record.data.size() != file_.recordLength || !validNulls(record)) {
            result.status = RecordStatus::kInvalidData;
            break;
        }
        auto key = keyOf(record);
        if (!key) {
            result.status = RecordStatus::kInvalidData;
            break;
        }
        if (keyTaken(*key, 0)) {
            result.status = RecordStatus::kDuplicateKey;
            break;
        }
        std::uint32_t number = last + 1;
        if (rrn) {
            number = *rrn;
            // With 10 as the last number, 12 is accepted and makes 11 a deleted record; 100010 is
            // the highest number allowed and 100011 is refused.
            if (number == 0 || (number > last && number - last > kLargestGap)) {
                result.status = RecordStatus::kNotFound;
                break;
            }
            if (byNumber(number)) {
                result.status = RecordStatus::kRecordExists;
                break;
            }
            // The numbers between the last record and this one become deleted records.
            const Bytes blanks(file_.recordLength, 0x40);
            for (std::uint32_t gap = last + 1; gap < number; ++gap)
                rows.add(member_, gap, blanks, noNulls(file_), std::nullopt, true);
        }
        // A number up to the last is a deleted record's, written anew.
        const std::optional<Bytes> sortKey = file_.keyed() ? std::optional<Bytes>(*key) : std::nullopt;
        if (number > last)
            rows.add(member_, number, record.data, record.nulls, sortKey, false);
        else
            rows.replace(member_, number, record.data, record.nulls, sortKey, false);
        if (underCommitment_) session_.locks().holdForUnitOfWork(member_, number, owner());
        // Writing into a deleted number below the last must not lower it, or the next append would
        // meet a number in use.
        last = std::max(last, number);
        result.rrn = number;
        ++result.processed;
    }
    // Reached after a failed record as well, and before the change is kept.
    rows.finish();
    if (result.processed > 0) change.keep();
    return result;
}

// Runs a change on the record held by a read for update. When it fails, the scope is left without
// keep() and the lock stays, so the caller can try again with other data; success ends the lock.
RecordResult OpenMember::changeHeld(const std::function<RecordStatus(std::uint32_t)>& change) {
    RecordResult result;
    if (!held_) {
        result.status = RecordStatus::kNoRecordLocked;
        return result;
    }
    const std::uint32_t number = *held_;
    result.rrn = number;
    ChangeScope scope(session_, underCommitment_);
    if (auto start = scope.start(); start != ChangeStart::kStarted) {
        result.status = changeRefused(start);
        return result;
    }
    result.status = change(number);
    if (result.status != RecordStatus::kOk) return result;
    scope.keep();
    // The unit of work takes its hold before the open gives up its own, so the record is not left
    // free in between.
    if (underCommitment_) session_.locks().holdForUnitOfWork(member_, number, owner());
    releaseHeld();
    result.processed = 1;
    return result;
}

// The length check comes first because keyOf relies on it. The position keeps the key that the
// record had when it was read, so after a change of key a read of the next record goes on from the
// old place.
RecordResult OpenMember::update(const RecordImage& record) {
    return changeHeld([&](std::uint32_t number) {
        if (record.data.size() != file_.recordLength || !validNulls(record)) return RecordStatus::kInvalidData;
        auto key = keyOf(record);
        if (!key) return RecordStatus::kInvalidData;
        if (!byNumber(number)) return RecordStatus::kNotFound;
        if (keyTaken(*key, number)) return RecordStatus::kDuplicateKey;
        RecordRowWriter(session_.store())
            .replace(member_, number, record.data, record.nulls, file_.keyed() ? std::optional<Bytes>(*key) : std::nullopt,
                     false);
        return RecordStatus::kOk;
    });
}

// Marks the record and leaves its row, so the other records keep their numbers and a write by
// number can fill this one again.
RecordResult OpenMember::remove() {
    return changeHeld([&](std::uint32_t number) {
        Statement mark(session_.store(),
                       "UPDATE records SET deleted = 1 WHERE member_id = ?1 AND rrn = ?2 AND deleted = 0");
        mark.bind(1, member_).bind(2, std::int64_t{number});
        mark.run();
        // The statement skips records already deleted, so a count other than 1 means that there
        // was nothing left to remove.
        return sqlite3_changes(session_.store().handle()) == 1 ? RecordStatus::kOk : RecordStatus::kNotFound;
    });
}

void OpenMember::release() { releaseHeld(); }

// Does nothing when no record is held, so callers need not ask first.
void OpenMember::releaseHeld() {
    if (!held_) return;
    session_.locks().release(member_, *held_, owner());
    held_.reset();
}

// Also gives up the held record. The key is emptied with the position, since outside the records
// there is no current one to continue from.
void OpenMember::positionOutside(bool beforeFirst) {
    releaseHeld();
    position_ = {beforeFirst ? Position::Kind::kBeforeFirst : Position::Kind::kAfterLast, 0, {}};
}

}  // namespace halixsim::db
