#pragma once
// The record format of a host database file as the host describes it
// through libHLX4RECL.so: its fields in record order with their types,
// places in the record and CCSIDs, and its key fields in key order.
#include <string>
#include <vector>

namespace hlx::cli {

enum class FieldKind { kCharacter, kZoned, kPacked, kBinary, kDateTime, kOther };

struct FieldDescription {
    std::string name;
    FieldKind kind = FieldKind::kOther;
    int length = 0;    // characters or digits
    int decimals = 0;
    int offset = 0;    // in the record, from 0
    int bytes = 0;     // in the record
    int ccsid = 0;     // of character data; 0 when the host did not say
    bool allowsNull = false;
    bool hasDefault = false;
    std::string defaultValue;  // text; numbers in digits; "*NULL" for the null value
};

struct RecordFormat {
    std::vector<FieldDescription> fields;
    std::vector<int> keyFields;  // indexes into fields, in key order
    int recordLength = 0;        // the end of the last field

    bool numeric(std::size_t field) const;
    // The field of that name (any letter case), or -1.
    int fieldNamed(const std::string& name) const;
};

// The format of library/file (library "*LIBL" allowed) on the current
// server of libHLX4HAPI.so (SetServer). Returns 0 or the RECL_/HAPI_ return
// code of the failed request.
int describeRecordFormat(const std::string& library, const std::string& file, RecordFormat& format);

}  // namespace hlx::cli
