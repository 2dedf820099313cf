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
#include "field_values.h"
#include "file_target.h"
#include "hlx4wvc9.h"
#include "host_session.h"
#include "record_file.h"

namespace hlx::cli {
namespace {

// The rows as records: each its bytes and its null map, and the line of
// the input it came from.
struct RecordBatch {
    std::size_t recordLength = 0, fields = 0;
    std::vector<unsigned char> bytes, nulls;
    std::vector<long> lines;

    std::size_t size() const { return lines.size(); }
    const unsigned char* record(std::size_t i) const { return bytes.data() + i * recordLength; }
    const unsigned char* nullMap(std::size_t i) const { return nulls.data() + i * fields; }
};

// The columns of the rows: which field each one fills, and whether the
// first row is a header naming them.
struct ColumnMap {
    std::vector<int> fieldOfColumn;
    bool header = false;
};

std::string mapColumns(const RecordFormat& format, const std::vector<CsvRow>& rows, ColumnMap& map) {
    map = ColumnMap{};
    if (format.fields.empty()) {
        // Not described: one column, the whole record; "record" heads it as hlx read writes it.
        map.fieldOfColumn = {-1};
        map.header = !rows.empty() && rows[0].fields.size() == 1 && !rows[0].fields[0].quoted &&
                     rows[0].fields[0].text == "record";
        return "";
    }
    if (rows.empty()) return "";
    std::size_t named = 0;
    for (const auto& cell : rows[0].fields)
        if (format.fieldNamed(cell.text) >= 0) ++named;
    if (named == 0) {
        for (std::size_t i = 0; i < format.fields.size(); ++i) map.fieldOfColumn.push_back(static_cast<int>(i));
        return "";
    }
    map.header = true;
    std::vector<bool> seen(format.fields.size());
    for (const auto& cell : rows[0].fields) {
        const int field = format.fieldNamed(cell.text);
        if (field < 0) return "line 1: " + quoted(cell.text) + " names no field of the file (the header row names fields)";
        if (seen[static_cast<std::size_t>(field)]) return "line 1: field " + cell.text + " named twice";
        seen[static_cast<std::size_t>(field)] = true;
        map.fieldOfColumn.push_back(field);
    }
    return "";
}

// A field not given: its default, else the null value when it may be null,
// else blanks or zero.
std::string putDefault(const FieldDescription& field, unsigned char* record, unsigned char& isNull, int jobCcsid) {
    isNull = 0;
    if (field.hasDefault && field.defaultValue == "*NULL" && field.allowsNull) {
        isNull = 1;
    } else if (field.hasDefault && field.defaultValue != "*NULL" &&
               putFieldText(field, field.defaultValue, record, jobCcsid).empty()) {
        return "";
    } else if (!field.hasDefault && field.allowsNull) {
        isNull = 1;
    }
    const bool number = field.kind == FieldKind::kZoned || field.kind == FieldKind::kPacked || field.kind == FieldKind::kBinary;
    if (field.kind == FieldKind::kOther) {
        std::memset(record + field.offset, 0, static_cast<std::size_t>(field.bytes));
        return "";
    }
    return putFieldText(field, number ? "0" : "", record, jobCcsid);
}

std::string convertRows(const RecordFormat& format, const std::vector<CsvRow>& rows, const ColumnMap& map,
                        std::size_t recordLength, int jobCcsid, RecordBatch& batch) {
    batch.recordLength = recordLength;
    batch.fields = format.fields.size();
    const std::size_t columns = map.fieldOfColumn.size();
    for (std::size_t r = map.header ? 1 : 0; r < rows.size(); ++r) {
        const CsvRow& row = rows[r];
        const std::string at = "line " + std::to_string(row.line) + ": ";
        if (row.fields.size() != columns)
            return at + std::to_string(row.fields.size()) + " columns, not " + std::to_string(columns);
        std::vector<unsigned char> record(recordLength), nulls(batch.fields);
        if (format.fields.empty()) {
            if (std::string why = putRecordText(row.fields[0].text, record.data(), recordLength, jobCcsid); !why.empty())
                return at + why;
        } else {
            std::vector<bool> given(batch.fields);
            for (int f : map.fieldOfColumn) given[static_cast<std::size_t>(f)] = true;
            for (std::size_t f = 0; f < batch.fields; ++f)
                if (!given[f])
                    if (std::string why = putDefault(format.fields[f], record.data(), nulls[f], jobCcsid); !why.empty())
                        return at + "field " + format.fields[f].name + ": " + why;
            for (std::size_t c = 0; c < columns; ++c) {
                const auto f = static_cast<std::size_t>(map.fieldOfColumn[c]);
                const FieldDescription& field = format.fields[f];
                const CsvField& cell = row.fields[c];
                if (!cell.quoted && cell.text.empty() && (field.allowsNull || format.numeric(f))) {
                    // An empty unquoted value: the null value.
                    if (!field.allowsNull) return at + "field " + field.name + " has no value and cannot be null";
                    unsigned char ignored;
                    putDefault(field, record.data(), ignored, jobCcsid);
                    nulls[f] = 1;
                    continue;
                }
                if (std::string why = putFieldText(field, cell.text, record.data(), jobCcsid); !why.empty())
                    return at + "field " + field.name + ": " + why;
            }
        }
        batch.bytes.insert(batch.bytes.end(), record.begin(), record.end());
        batch.nulls.insert(batch.nulls.end(), nulls.begin(), nulls.end());
        batch.lines.push_back(row.line);
    }
    return "";
}

// A commitment definition for one remote location, in an RST file of its
// own in a private temporary folder that goes when this does.
class CommitmentDefinition {
public:
    ~CommitmentDefinition() {
        if (!file_.empty()) ::unlink(file_.c_str());
        if (!folder_.empty()) ::rmdir(folder_.c_str());
    }
    int start(const std::string& location, bool sna) {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/hlx-write-XXXXXX";
        if (!::mkdtemp(pattern.data())) return WVCR_FILE_FAILED;
        folder_ = pattern;
        file_ = folder_ + "/COMMIT.RST";
        {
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

// Sends the records in blocks. Returns the code of the first put that
// failed (0 when all went) and how many records the host took.
int putRecords(RecordFile& file, const RecordBatch& batch, std::size_t& taken) {
    taken = 0;
    _UFCB_T* u = file.ufcb();
    const bool blocked = file.blocked();
    auto* block = blocked ? static_cast<WvcrBlockDescriptor*>(u->output) : nullptr;
    const std::size_t increment = blocked ? block->recordLength : file.recordIncrement();
    const std::size_t perBlock = blocked ? std::max<std::size_t>(block->recordsPerBlock, 1) : 1;
    for (std::size_t i = 0; i < batch.size();) {
        std::size_t sent = 0;
        for (; sent < perBlock && i + sent < batch.size(); ++sent) {
            unsigned char* slot = blocked ? block->position : static_cast<unsigned char*>(u->output);
            std::memset(slot, 0, increment);
            std::memcpy(slot, batch.record(i + sent), batch.recordLength);
            if (batch.fields > 0)
                hlxSlotSetNulls(slot, static_cast<unsigned>(increment), static_cast<unsigned>(batch.fields),
                                batch.nullMap(i + sent));
            if (blocked) {
                block->position += increment;
                ++block->count;
            }
        }
        const int rc = WVCR_Put(u, nullptr, 0);
        if (rc != HLX4WVC9_OK) {
            taken += std::min<std::size_t>(hlxRecordCount(u), sent);
            if (blocked) block->count = 0;  // what the host did not take is not sent at close
            return rc;
        }
        taken += sent;
        i += sent;
    }
    return HLX4WVC9_OK;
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
    std::vector<CsvRow> rows;
    if (std::string why = readCsv(stdin, rows); !why.empty()) {
        std::fprintf(stderr, "hlx write: standard input is not CSV: %s; nothing was written\n", why.c_str());
        return kExitUsage;
    }
    U2 jobCcsid = 0;
    if ((status = connectHost(location, jobCcsid)) != kExitOk) return status;
    RecordFormat format;
    const int described = describeFile(location, target, format);

    CommitmentDefinition definition;
    clearHostMessageIds();
    if (commit) {
        if (const int rc = definition.start(location, args.has("--sna")); rc != HLX4WVC9_OK)
            return reportFileFailure("write", "cannot start commitment control on " + location, rc);
    }
    RecordFile file;
    const HlxOpenRequest request{target.file.c_str(), target.library.c_str(),
                                 target.member.empty() ? nullptr : target.member.c_str(), nullptr,
                                 HLX_OPEN_WRITE_ONLY, blockingFactorFor(format.recordLength, 0), 0,
                                 static_cast<unsigned char>(commit ? HLX_COMMIT_DEFINITION : HLX_COMMIT_NONE)};
    int rc = file.open(location, request);
    if (rc != HLX4WVC9_OK) {
        if (commit) WVCR_Rollback();
        return reportFileFailure("write", "cannot open " + target.shown() + " on " + location, rc);
    }
    if (described != 0 || format.recordLength != static_cast<int>(file.recordLength())) {
        noteTextRecords("write", target, described, format, file.recordLength());
        format = RecordFormat{};
    }
    ColumnMap columns;
    RecordBatch batch;
    std::string why = mapColumns(format, rows, columns);
    if (why.empty()) why = convertRows(format, rows, columns, file.recordLength(), jobCcsid, batch);
    if (!why.empty()) {
        file.close();
        if (commit) WVCR_Rollback();
        std::fprintf(stderr, "hlx write: %s; nothing was written\n", why.c_str());
        return kExitUsage;
    }

    std::size_t taken = 0;
    rc = putRecords(file, batch, taken);
    std::string failure;
    if (rc != HLX4WVC9_OK) {
        failure = taken < batch.size() ? "the record of line " + std::to_string(batch.lines[taken]) + " was refused"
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
            return kExitInDoubt;
        }
        failure = "the commit failed";
    }
    if (rc != HLX4WVC9_OK) {
        if (commit) WVCR_Rollback();
        status = reportFileFailure("write", failure, rc);
        file.close();
        if (commit)
            std::fprintf(stderr, "hlx write: rolled back: nothing was written to %s\n", target.shown().c_str());
        else
            std::fprintf(stderr, "hlx write: %zu of %zu records were written to %s, those before line %ld; "
                                 "that record and the ones after it were not\n",
                         taken, batch.size(), target.shown().c_str(), taken < batch.size() ? batch.lines[taken] : 0L);
        return status;
    }
    if ((rc = file.close()) != HLX4WVC9_OK) return reportFileFailure("write", "close", rc);
    std::printf("%zu records written to %s%s\n", batch.size(), target.shown().c_str(), commit ? " and committed" : "");
    return kExitOk;
}

}  // namespace hlx::cli
