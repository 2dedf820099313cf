// hlx read HOST LIB/FILE [--member M] [--key K | --rrn N] [--limit N]: the
// records of a host file through the record API, field by field when the
// host describes the record format.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "commands.h"
#include "csv_input.h"
#include "record_format.h"
#include "terminal_text.h"
#include "file_target.h"
#include "hlx4wvc9.h"
#include "host_session.h"
#include "progress_bar.h"
#include "record_file.h"

namespace hlx::cli {
namespace {

// Positioning of a read by key: the next record with the same key (the
// host's option byte; hlx/ufcb.h names the others).
constexpr unsigned char kPositionNextEqualKey = 0x0E;

// A whole number from 1 to `most`; false for anything else.
bool countOf(const std::string& text, unsigned long most, unsigned long& value) {
    // Digits only, because strtoul by itself would also take leading blanks and a sign. Ten
    // characters are enough for 4294967295; leading zeros count towards them.
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 10) return false;
    value = std::strtoul(text.c_str(), nullptr, 10);
    return value >= 1 && value <= most;
}

// The key bytes of `key` (values of the leading key fields, separated by
// commas as in CSV) in host form; returns why not, or "".
std::string keyBytes(const RecordFormat& format, const std::string& key, int jobCcsid, std::string& bytes,
                     std::uint32_t& keyFields) {
    bytes.clear();
    if (format.fields.empty()) {
        // Not described: the key as text in the job's CCSID, without its trailing blanks.
        std::vector<unsigned char> text(key.size() * 4 + 4), blank(1);
        const HlxfField whole = wholeRecordField(text.size(), jobCcsid);
        if (std::string why = putFieldText(whole, key, text.data(), jobCcsid); !why.empty()) return why;
        clearField(wholeRecordField(1, jobCcsid), blank.data(), jobCcsid);
        bytes.assign(reinterpret_cast<const char*>(text.data()), text.size());
        bytes.erase(bytes.find_last_not_of(static_cast<char>(blank[0])) + 1);
        keyFields = 1;
        return bytes.empty() ? "an empty key" : "";
    }
    if (format.keyFields.empty()) return "the file has no key fields";
    std::vector<CsvRow> rows;
    if (std::string why = readCsvText(key, rows); !why.empty() || rows.size() != 1)
        return "a key is one value per key field, separated by commas";
    const auto& values = rows[0].fields;
    if (values.size() > format.keyFields.size())
        return "the file has " + std::to_string(format.keyFields.size()) + " key fields, not " +
               std::to_string(values.size());
    std::vector<unsigned char> record(static_cast<std::size_t>(format.recordLength));
    for (std::size_t i = 0; i < values.size(); ++i) {
        const HlxfField& field = format.fields[static_cast<std::size_t>(format.keyFields[i])];
        if (std::string why = putFieldText(field, values[i].text, record.data(), jobCcsid); !why.empty())
            return "key field " + std::string(field.name) + ": " + why;
        bytes.append(reinterpret_cast<const char*>(record.data()) + field.offset, static_cast<std::size_t>(field.byteLength));
    }
    keyFields = static_cast<std::uint32_t>(values.size());
    return "";
}

class RecordPrinter {
public:
    RecordPrinter(const RecordFormat& format, int jobCcsid, bool showRecordNumber, OutputFormat output,
                  unsigned recordLength)
        : format_(format), jobCcsid_(jobCcsid), showRecordNumber_(showRecordNumber), recordLength_(recordLength),
          output_(output) {}

    // The cells of one record go into those of the last, whose room they keep.
    void print(const unsigned char* slot) {
        std::size_t n = 0;
        auto next = [&]() -> Cell& {
            if (cells_.size() <= n) cells_.emplace_back();
            Cell& cell = cells_[n++];
            cell.null = false;
            return cell;
        };
        if (showRecordNumber_) next().text = std::to_string(hlxSlotRecordNumber(slot, recordLength_));
        if (format_.fields.empty()) {
            // A record no format describes: its text with control characters as ".".
            Cell& cell = next();
            cell.text.clear();
            appendPrintableText(cell.text, slot, recordLength_, static_cast<std::uint32_t>(jobCcsid_));
            cell.text.erase(cell.text.find_last_not_of(' ') + 1);
        }
        for (std::size_t i = 0; i < format_.fields.size(); ++i) {
            const HlxfField& field = format_.fields[i];
            Cell& cell = next();
            if (field.allowsNull && hlxSlotIsNull(slot, recordLength_, static_cast<unsigned>(i))) {
                cell.text.clear();
                cell.null = true;
            } else {
                fieldTextInto(cell.text, field, slot, jobCcsid_);
            }
        }
        cells_.resize(n);
        started().row(cells_);
    }
    // Ends the table; an empty one is its header alone.
    void finish() { started().finish(); }
    // Ends the table when rows were printed; else prints nothing.
    void finishIfStarted() {
        if (writer_) writer_->finish();
    }

private:
    TableWriter& started() {
        if (!writer_) writer_.emplace(stdout, output_, columns(), numeric(), widths());
        return *writer_;
    }
    std::vector<std::string> columns() const {
        std::vector<std::string> names;
        if (showRecordNumber_) names.push_back("rrn");
        if (format_.fields.empty()) names.push_back("record");
        for (const auto& f : format_.fields) names.push_back(f.name);
        return names;
    }
    std::vector<std::size_t> widths() const {
        std::vector<std::size_t> widths;
        if (showRecordNumber_) widths.push_back(10);
        if (format_.fields.empty()) widths.push_back(recordLength_);
        for (const auto& f : format_.fields) widths.push_back(displayWidthOf(f));
        return widths;
    }
    std::vector<bool> numeric() const {
        std::vector<bool> flags;
        if (showRecordNumber_) flags.push_back(true);
        if (format_.fields.empty()) flags.push_back(false);
        for (std::size_t i = 0; i < format_.fields.size(); ++i) flags.push_back(format_.numeric(i));
        return flags;
    }

    const RecordFormat& format_;
    int jobCcsid_;
    bool showRecordNumber_;
    unsigned recordLength_;
    OutputFormat output_;
    std::optional<TableWriter> writer_;
    std::vector<Cell> cells_;
};

}  // namespace

ExitStatus runRead(int argc, char** argv, int first) {
    OptionSet accepted;
    addHostOptions(accepted);
    accepted.valued.insert({"--member", "--key", "--rrn", "--limit", "--format"});
    accepted.flags.insert("--show-rrn");
    Arguments args;
    bool done;
    ExitStatus status = parseCommand("read", argc, argv, first, accepted, 2, 2, args, done);
    if (status != kExitOk || done) return status;
    OutputFormat output;
    if (!outputFormatOf(args, output)) return usageError("read", "--format takes text, csv or json");
    FileTarget target;
    if (std::string why = parseFileTarget(args, args.positional[1], target); !why.empty()) return usageError("read", why);
    const auto key = args.value("--key");
    const auto rrnText = args.value("--rrn");
    if (key && rrnText) return usageError("read", "--key and --rrn do not go together");
    unsigned long rrn = 0, limit = 0;
    if (rrnText && !countOf(*rrnText, 0xFFFFFFFFUL, rrn))
        return usageError("read", "--rrn takes a record number from 1: " + *rrnText);
    if (const auto limitText = args.value("--limit"); limitText && !countOf(*limitText, 0xFFFFFFFFUL, limit))
        return usageError("read", "--limit takes a number of records from 1: " + *limitText);
    if (key && key->empty()) return usageError("read", "--key needs a value");

    std::string location;
    if ((status = openHost(args, args.positional[0], location)) != kExitOk) return status;
    U2 jobCcsid = 0;
    if ((status = connectHost(location, jobCcsid)) != kExitOk) return status;
    RecordFormat format;
    const int described = describeFile(location, target, format);
    std::string keyValue;
    std::uint32_t keyFields = 0;
    if (key) {
        if (std::string why = keyBytes(format, *key, jobCcsid, keyValue, keyFields); !why.empty())
            return usageError("read", "--key " + *key + ": " + why);
    }

    RecordFile file;
    clearHostMessageIds();
    const bool sequential = !key && !rrnText;
    const unsigned short blocking = sequential ? blockingFactorFor(format.recordLength, limit) : 1;
    const HlxOpenRequest request{target.file.c_str(), target.library.c_str(),
                                 target.member.empty() ? nullptr : target.member.c_str(), nullptr,
                                 HLX_OPEN_READ_ONLY, blocking, key ? 1 : 0, HLX_COMMIT_NONE};
    int rc = file.open(location, request);
    if (rc != HLX4WVC9_OK) return reportFileFailure("read", "cannot open " + target.shown() + " on " + location, rc);
    const unsigned recordLength = file.recordLength();
    if (described != 0 || format.recordLength != static_cast<int>(recordLength)) {
        noteTextRecords("read", target, described, format, recordLength);
        format = RecordFormat{};
    }

    RecordPrinter printer(format, jobCcsid, args.has("--show-rrn"), output, recordLength);
    unsigned long printed = 0;
    unsigned char options[4], list[300];
    auto readFailed = [&](const std::string& what) {
        printer.finishIfStarted();
        // A read by key or number the host refused without an escape
        // message: there is no such record.
        if (rc == WVCR_FILE_HOST_ERROR && !sequential && hostMessageIds().empty()) {
            std::fprintf(stderr, "hlx read: %s: no such record in %s\n", what.c_str(), target.shown().c_str());
            return kExitNotFound;
        }
        return reportFileFailure("read", what, rc);
    };
    clearHostMessageIds();
    if (rrnText) {
        hlxOptions(options, HLX_POS_RECORD_NUMBER, HLX_LOCK_NONE, HLX_OP_GET_DIRECT);
        const size_t n = hlxControlRecordNumber(list, nullptr, static_cast<std::uint32_t>(rrn));
        rc = WVCR_Getd(file.ufcb(), options, list, static_cast<U2>(n));
        if (rc != HLX4WVC9_OK) return readFailed("record number " + *rrnText);
        if (hlxRecordCount(file.ufcb()) > 0) printer.print(file.inputRecord(0));
    } else if (key) {
        if (keyValue.size() > 255) return usageError("read", "--key is longer than a key can be");
        hlxOptions(options, HLX_POS_KEY_EQUAL, HLX_LOCK_NONE, HLX_OP_GET_BY_KEY);
        const size_t n = hlxControlKey(list, nullptr, reinterpret_cast<const unsigned char*>(keyValue.data()),
                                       keyValue.size(), keyFields);
        while (limit == 0 || printed < limit) {
            rc = WVCR_Getk(file.ufcb(), options, list, static_cast<U2>(n));
            if (rc != HLX4WVC9_OK) {
                if (printed > 0 && rc == WVCR_FILE_HOST_ERROR && hostMessageIds().empty()) break;
                return readFailed("key " + *key);
            }
            if (hlxRecordCount(file.ufcb()) == 0) break;
            printer.print(file.inputRecord(0));
            ++printed;
            options[0] = kPositionNextEqualKey;
        }
        if (printed == 0) {
            std::fprintf(stderr, "hlx read: key %s: no such record in %s\n", key->c_str(), target.shown().c_str());
            return kExitNotFound;
        }
    } else {
        ProgressBar progress("hlx read " + target.shown(), file.memberRecords());
        hlxOptions(options, HLX_POS_FIRST, HLX_LOCK_NONE, HLX_OP_GET);
        while (limit == 0 || printed < limit) {
            rc = WVCR_Get(file.ufcb(), options, nullptr, 0);
            if (rc != HLX4WVC9_OK) {
                progress.finish();
                return readFailed("read after " + std::to_string(printed) + " records");
            }
            const unsigned count = hlxRecordCount(file.ufcb());
            if (count == 0) break;
            for (unsigned i = 0; i < count && (limit == 0 || printed < limit); ++i, ++printed)
                printer.print(file.inputRecord(i));
            progress.update(printed);
            if (std::ferror(stdout)) {
                // A full disk or a closed pipe: no use reading on.
                const int error = errno;
                progress.finish();
                std::fprintf(stderr, "hlx read: cannot write standard output after %lu records: %s\n", printed,
                             std::strerror(error));
                return kExitFailed;
            }
            hlxOptions(options, HLX_POS_NEXT, HLX_LOCK_NONE, HLX_OP_GET);
        }
    }
    printer.finish();
    if ((rc = file.close()) != HLX4WVC9_OK) return reportFileFailure("read", "close", rc);
    return kExitOk;
}

}  // namespace hlx::cli
