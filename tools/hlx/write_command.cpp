// hlx write HOST LIB/FILE [--member M] [--commit] < records.csv: writes the
// rows of CSV on standard input as records, blocked, converting each column
// by the record format the host describes.
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>

#include "commands.h"
#include "csv_input.h"
#include "record_format.h"
#include "record_spool.h"
#include "file_target.h"
#include "hlx4wvc9.h"
#include "host_session.h"
#include "record_file.h"

namespace hlx::cli {
namespace {

// The columns of the rows: which field each one fills, and whether the
// first row is a header naming them.
struct ColumnMap {
    // Entry c is the index in the format's fields that CSV column c fills; -1 stands for the whole
    // record and occurs only when the format has no fields.
    std::vector<int> fieldOfColumn;
    bool header = false;
};

// Keeps a long cell from flooding the message: 60 bytes are shown whole, 61 are cut to 60 and
// "...".
std::string quotedName(const std::string& name) {
    return "'" + (name.size() <= 60 ? name : name.substr(0, 60) + "...") + "'";
}

// Returns why the columns cannot be mapped, or "". One cell that names a field is enough to make
// the first row a header, and then each of its cells must name one. With fields ID and NAME, the
// row "ID,FOO" is refused, while "7,FOO" is data. `first` is null when the input has no rows.
std::string mapColumns(const RecordFormat& format, const CsvRow* first, ColumnMap& map) {
    map = ColumnMap{};
    if (format.fields.empty()) {
        // Not described: one column, the whole record; "record" heads it as hlx read writes it.
        map.fieldOfColumn = {-1};
        // A quoted "record" is taken as data, so a first record with just that text can still be
        // written.
        map.header = first && first->fields.size() == 1 && !first->fields[0].quoted && first->fields[0].text == "record";
        return "";
    }
    std::size_t named = 0;
    if (first)
        for (const auto& cell : first->fields)
            if (format.fieldNamed(cell.text) >= 0) ++named;
    if (named == 0) {
        // Without a header the columns fill the fields in the order of the format, so each row
        // needs a value for every field.
        for (std::size_t i = 0; i < format.fields.size(); ++i) map.fieldOfColumn.push_back(static_cast<int>(i));
        return "";
    }
    map.header = true;
    // Two columns for one field would overwrite each other, so a repeated name is refused.
    std::vector<bool> seen(format.fields.size());
    for (const auto& cell : first->fields) {
        const int field = format.fieldNamed(cell.text);
        if (field < 0) return "line 1: " + quotedName(cell.text) + " names no field of the file (the header row names fields)";
        if (seen[static_cast<std::size_t>(field)]) return "line 1: field " + cell.text + " named twice";
        seen[static_cast<std::size_t>(field)] = true;
        map.fieldOfColumn.push_back(field);
    }
    return "";
}

// A field not given: its default, else the null value when it may be null,
// else blanks or zero.
std::string putDefault(const HlxfField& field, unsigned char* record, unsigned char& isNull, int jobCcsid) {
    const std::string defaultValue = field.hasDefault ? field.defaultValue : "";
    isNull = 0;
    // A default of *NULL on a field that cannot be null matches none of the branches, and the
    // field is merely cleared.
    if (field.hasDefault && defaultValue == "*NULL" && field.allowsNull) {
        isNull = 1;
    } else if (field.hasDefault && defaultValue != "*NULL" && putFieldText(field, defaultValue, record, jobCcsid).empty()) {
        return "";
    } else if (!field.hasDefault && field.allowsNull) {
        isNull = 1;
    }
    // Null fields are cleared as well, so the bytes beneath a null are still set. A default that
    // putFieldText refuses also ends here, without an error, and the field is not marked null.
    return clearField(field, record, jobCcsid);
}

// One row as a record and its null map; returns why not, or "".
class RowConverter {
public:
    // `format` and `map` are kept by reference and must outlive the converter. The record and null
    // buffers are allocated once and reused for each row.
    RowConverter(const RecordFormat& format, const ColumnMap& map, std::size_t recordLength, int jobCcsid)
        : format_(format), map_(map), jobCcsid_(jobCcsid), record_(recordLength), nulls_(format.fields.size()),
          given_(format.fields.size()) {
        for (int f : map.fieldOfColumn)
            if (f >= 0) given_[static_cast<std::size_t>(f)] = true;
    }

    // On success the result is in record() and nulls(), which the next call overwrites; the caller
    // must take a copy before converting another row.
    std::string convert(const CsvRow& row) {
        const std::string at = "line " + std::to_string(row.line) + ": ";
        const std::size_t columns = map_.fieldOfColumn.size();
        if (row.fields.size() != columns)
            return at + std::to_string(row.fields.size()) + " columns, not " + std::to_string(columns);
        // The buffers still hold the previous row, so both are zeroed before anything is put.
        std::fill(record_.begin(), record_.end(), 0);
        std::fill(nulls_.begin(), nulls_.end(), 0);
        if (format_.fields.empty()) {
            const HlxfField whole = wholeRecordField(record_.size(), jobCcsid_);
            if (std::string why = putFieldText(whole, row.fields[0].text, record_.data(), jobCcsid_); !why.empty())
                return at + why;
            return "";
        }
        for (std::size_t f = 0; f < format_.fields.size(); ++f)
            if (!given_[f])
                if (std::string why = putDefault(format_.fields[f], record_.data(), nulls_[f], jobCcsid_); !why.empty())
                    return at + "field " + format_.fields[f].name + ": " + why;
        for (std::size_t c = 0; c < columns; ++c) {
            // The cast cannot meet -1: that entry exists only for a format without fields, and
            // that case has returned above.
            const auto f = static_cast<std::size_t>(map_.fieldOfColumn[c]);
            const HlxfField& field = format_.fields[f];
            const CsvField& cell = row.fields[c];
            // An unquoted empty cell of a field that is neither nullable nor numeric goes on to
            // putFieldText as empty text, and so does a quoted "".
            if (!cell.quoted && cell.text.empty() && (field.allowsNull || format_.numeric(f))) {
                // An empty unquoted value: the null value.
                if (!field.allowsNull) return at + "field " + field.name + " has no value and cannot be null";
                // putDefault is called here only for the bytes it leaves in the record. Its own
                // verdict on null is dropped, because an empty cell means null even when the field
                // has another default.
                unsigned char ignored;
                putDefault(field, record_.data(), ignored, jobCcsid_);
                nulls_[f] = 1;
                continue;
            }
            if (std::string why = putFieldText(field, cell.text, record_.data(), jobCcsid_); !why.empty())
                return at + "field " + field.name + ": " + why;
        }
        return "";
    }
    const unsigned char* record() const { return record_.data(); }
    // One byte for each field, 1 where the field is null.
    const unsigned char* nulls() const { return nulls_.data(); }

private:
    const RecordFormat& format_;
    const ColumnMap& map_;
    int jobCcsid_;
    std::vector<unsigned char> record_, nulls_;
    std::vector<bool> given_;
};

// Converts every row of the input into the spool; returns why not (with
// the status to exit with), or "".
std::string spoolRows(CsvReader& reader, const RecordFormat& format, std::size_t recordLength, int jobCcsid,
                      RecordSpool& spool, ExitStatus& status) {
    // `status` is set ahead of each step so that an early return carries the right exit code:
    // usage for faults in the input, failed for faults of the spool.
    status = kExitUsage;
    CsvRow row;
    // The first row is read before mapping because only its cells can tell whether it is a header.
    const bool any = reader.next(row);
    if (!reader.error().empty()) return "standard input is not CSV: " + reader.error();
    ColumnMap map;
    if (std::string why = mapColumns(format, any ? &row : nullptr, map); !why.empty()) return why;
    status = kExitFailed;
    if (std::string why = spool.open(); !why.empty()) return why;
    RowConverter converter(format, map, recordLength, jobCcsid);
    // A first row that is data is already in `row` and must be converted before another is read; a
    // header is skipped by reading on.
    bool have = any && !map.header;
    if (!have && any) have = reader.next(row);
    for (; have; have = reader.next(row)) {
        status = kExitUsage;
        if (std::string why = converter.convert(row); !why.empty()) return why;
        status = kExitFailed;
        if (std::string why = spool.add(row.line, converter.record(), converter.nulls()); !why.empty()) return why;
    }
    status = kExitUsage;
    // A read error ends the loop just as the end of input does, so it has to be asked for here, or
    // a broken file would pass as a short one.
    if (!reader.error().empty()) return "standard input is not CSV: " + reader.error();
    status = kExitFailed;
    return spool.rewind();
}

// A commitment definition for one remote location, in an RST file of its
// own in a private temporary folder that goes when this does.
class CommitmentDefinition {
public:
    // The file goes before the folder because rmdir removes only an empty folder. Each name is
    // empty until it is set, so an early failure in start() leaves nothing wrong to remove.
    ~CommitmentDefinition() {
        if (!file_.empty()) ::unlink(file_.c_str());
        if (!folder_.empty()) ::rmdir(folder_.c_str());
    }
    int start(const std::string& location, bool sna) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/hlx-write-XXXXXX";
        // mkdtemp creates the folder for this user alone and writes its real name over the X's,
        // which is why it needs a writable buffer.
        if (!::mkdtemp(pattern.data())) return WVCR_FILE_FAILED;
        folder_ = pattern;
        file_ = folder_ + "/COMMIT.RST";
        {
            // The inner scope closes the stream, so the file is complete before commitment control
            // is started from its path.
            std::ofstream out(file_);
            out << "DEFINE_SERVER SERVER_ALIAS_NAME(HLXWRITE) REMOTE_LOCATION_NAME(" << location
                << ") NETWORK_PROTOCOL(" << (sna ? "*SNA" : "*TCP") << ")\n"
                << "DEFINE_COMMITMENT_CONTROL SERVER_ALIAS_NAME(HLXWRITE) LOCK_LEVEL(*CHG)\n";
            if (!out.flush()) return WVCR_FILE_FAILED;
        }
        return WVCR_Start_Commitment_Control(file_.c_str());
    }

private:
    std::string folder_, file_;
};

// Sends the spooled records in blocks. Returns the code of the first put
// that failed (0 when all went), how many records the host took and the
// input line of the first it did not.
int putRecords(RecordFile& file, RecordSpool& spool, std::size_t fields, std::size_t& taken, long& refusedLine) {
    taken = 0;
    refusedLine = 0;
    _UFCB_T* u = file.ufcb();
    const bool blocked = file.blocked();
    // A blocked file takes several records through the descriptor's position and count; an
    // unblocked one takes a single record at `output` for each put.
    auto* block = blocked ? static_cast<WvcrBlockDescriptor*>(u->output) : nullptr;
    const std::size_t increment = blocked ? block->recordLength : file.recordIncrement();
    // At least 1, because with 0 the inner loop would take no record and the outer loop would
    // never end.
    const std::size_t perBlock = blocked ? std::max<std::size_t>(block->recordsPerBlock, 1) : 1;
    const std::size_t recordLength = file.recordLength();
    // Holds the input line of each record in the current block, so that a refusal can be traced
    // back to the input.
    std::vector<long> lines(perBlock);
    long line = 0;
    const unsigned char *record = nullptr, *nulls = nullptr;
    bool more = spool.next(line, record, nulls);
    while (more) {
        std::size_t sent = 0;
        // Fills one block, and the last one may be short: 7 records at 3 to a block go out as 3, 3
        // and 1. The next record is fetched only after the current one has been copied.
        for (; sent < perBlock && more; ++sent, more = spool.next(line, record, nulls)) {
            unsigned char* slot = blocked ? block->position : static_cast<unsigned char*>(u->output);
            // Clears the whole slot, since the increment can exceed the record length and the rest
            // would keep bytes of an earlier record.
            std::memset(slot, 0, increment);
            std::memcpy(slot, record, recordLength);
            if (fields > 0)
                hlxSlotSetNulls(slot, static_cast<unsigned>(increment), static_cast<unsigned>(fields), nulls);
            lines[sent] = line;
            if (blocked) {
                block->position += increment;
                ++block->count;
            }
        }
        const int rc = WVCR_Put(u, nullptr, 0);
        if (rc != HLX4WVC9_OK) {
            const std::size_t took = std::min<std::size_t>(hlxRecordCount(u), sent);
            taken += took;
            refusedLine = took < sent ? lines[took] : 0;
            if (blocked) block->count = 0;  // what the host did not take is not sent at close
            return rc;
        }
        taken += sent;
    }
    // The loop also ends when the spool cannot be read, which must not pass for success; `taken`
    // still counts what was sent before.
    return spool.error().empty() ? HLX4WVC9_OK : WVCR_FILE_FAILED;
}

}  // namespace

ExitStatus runWrite(int argc, char** argv, int first) {
    OptionSet accepted;
    addHostOptions(accepted);
    accepted.valued.insert("--member");
    accepted.flags.insert("--commit");
    Arguments args;
    bool done;
    ExitStatus status = parseCommand("write", argc, argv, first, accepted, 2, 2, args, done);
    if (status != kExitOk || done) return status;
    FileTarget target;
    if (std::string why = parseFileTarget(args, args.positional[1], target); !why.empty()) return usageError("write", why);
    const bool commit = args.has("--commit");

    std::string location;
    if ((status = openHost(args, args.positional[0], location)) != kExitOk) return status;
    U2 jobCcsid = 0;
    if ((status = connectHost(location, jobCcsid)) != kExitOk) return status;
    RecordFormat format;
    // A failure here does not end the command: the result is weighed once the file is open and its
    // real record length is known.
    const int described = describeFile(location, target, format);

    // Declared before `file`, so it is destroyed after it, and the temporary definition file lasts
    // until the function returns.
    CommitmentDefinition definition;
    clearHostMessageIds();
    // Has to come before the open, whose request names the commitment definition when --commit is
    // given.
    if (commit) {
        if (const int rc = definition.start(location, args.has("--sna")); rc != HLX4WVC9_OK)
            return reportFileFailure("write", "cannot start commitment control on " + location, rc);
    }
    RecordFile file;
    // The request only points into the strings of `target`, which therefore must not change while
    // it is in use.
    const HlxOpenRequest request{target.file.c_str(), target.library.c_str(),
                                 target.member.empty() ? nullptr : target.member.c_str(), nullptr,
                                 HLX_OPEN_WRITE_ONLY, blockingFactorFor(format.recordLength, 0), 0,
                                 static_cast<unsigned char>(commit ? HLX_COMMIT_DEFINITION : HLX_COMMIT_NONE)};
    int rc = file.open(location, request);
    if (rc != HLX4WVC9_OK) {
        if (commit) WVCR_Rollback();
        return reportFileFailure("write", "cannot open " + target.shown() + " on " + location, rc);
    }
    // A format of another length would put fields at wrong places, so it is emptied; each row is
    // then one column holding the whole record.
    if (described != 0 || format.recordLength != static_cast<int>(file.recordLength())) {
        noteTextRecords("write", target, described, format, file.recordLength());
        format = RecordFormat{};
    }
    CsvReader reader(stdin);
    RecordSpool spool(file.recordLength(), format.fields.size());
    ExitStatus failed = kExitFailed;
    // The whole input is converted before the first put, so a bad row anywhere, even the last,
    // leaves the file untouched.
    if (std::string why = spoolRows(reader, format, file.recordLength(), jobCcsid, spool, failed); !why.empty()) {
        file.close();
        if (commit) WVCR_Rollback();
        std::fprintf(stderr, "hlx write: %s; nothing was written\n", why.c_str());
        return failed;
    }

    std::size_t taken = 0;
    long refusedLine = 0;
    rc = putRecords(file, spool, format.fields.size(), taken, refusedLine);
    std::string failure;
    if (rc != HLX4WVC9_OK) {
        // A spool error comes first because putRecords reports it with a general file code that
        // would hide the cause.
        failure = !spool.error().empty() ? spool.error()
                  : refusedLine > 0      ? "the record of line " + std::to_string(refusedLine) + " was refused"
                                         : "a block was refused";
    } else if (commit && (rc = WVCR_Comit()) != HLX4WVC9_OK) {
        // The host may have committed before the connection broke: what it
        // did cannot be known here, and a rollback would not reach it.
        if (statusOfFileCode(rc) == kExitConnection) {
            reportFileFailure("write", "commit", rc);
            file.close();
            std::fprintf(stderr,
                         "hlx write: the connection was lost before the host confirmed the commit: the records may or "
                         "may not be committed to %s\n",
                         target.shown().c_str());
            // A separate exit code lets a script tell this from a plain failure; running the
            // command again could write the records twice.
            return kExitInDoubt;
        }
        failure = "the commit failed";
    }
    // `rc` holds the result of the puts or, when those went well, of the commit, so both failures
    // are handled here.
    if (rc != HLX4WVC9_OK) {
        if (commit) WVCR_Rollback();
        status = reportFileFailure("write", failure, rc);
        file.close();
        if (commit)
            std::fprintf(stderr, "hlx write: rolled back: nothing was written to %s\n", target.shown().c_str());
        else
            std::fprintf(stderr, "hlx write: %zu of %zu records were written to %s, those before line %ld; "
                                 "that record and the ones after it were not\n",
                         taken, spool.size(), target.shown().c_str(), refusedLine);
        return status;
    }
    // A failed close fails the command even though the puts succeeded, and with --commit the
    // records are committed by then.
    if ((rc = file.close()) != HLX4WVC9_OK) return reportFileFailure("write", "close", rc);
    std::printf("%zu records written to %s%s\n", spool.size(), target.shown().c_str(), commit ? " and committed" : "");
    return kExitOk;
}

}  // namespace hlx::cli
