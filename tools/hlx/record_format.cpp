/*
 * Asks the host for a file's fields and then for its key fields, and joins the two replies into
 * one RecordFormat. Keys are stored as indexes found by name, so the field list has to be complete
 * before they are resolved. The first failing request ends the work, and its code goes to the
 * caller.
 */
#include "record_format.h"

#include <algorithm>
#include <cctype>

#include "hlx/tool_file_replies.h"
#include "hlx4recl.h"

namespace hlx::cli {
namespace {

FieldKind kindOf(int dataType) {
    // The null-capable bit is masked off so a nullable field gets the same kind as a plain one;
    // allowsNull carries that fact separately.
    switch (dataType & ~HLX_QVDEFILE_TYPE_NULL_CAPABLE) {
    case HLX_QVDEFILE_TYPE_CHARACTER: return FieldKind::kCharacter;
    case HLX_QVDEFILE_TYPE_ZONED: return FieldKind::kZoned;
    case HLX_QVDEFILE_TYPE_PACKED: return FieldKind::kPacked;
    case HLX_QVDEFILE_TYPE_BINARY: return FieldKind::kBinary;
    case HLX_QVDEFILE_TYPE_DATE:
    case HLX_QVDEFILE_TYPE_TIME:
    case HLX_QVDEFILE_TYPE_TIMESTAMP: return FieldKind::kDateTime;
    default: return FieldKind::kOther;
    }
}

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// The fields of the field list, or with RECL_KEY_FIELDS the key fields.
int readFields(const std::string& library, const std::string& file, int flags, std::vector<RirField>& fields,
               std::vector<int>* ccsids) {
    RirHandle handle;
    int rc = RirOpen(nullptr, file.c_str(), library.c_str(), nullptr, flags, &handle);
    if (rc != RECL_OK) return rc;
    RirField field;
    while ((rc = RirRead(&handle, &field)) == RECL_OK) {
        fields.push_back(field);
        if (ccsids) {
            int ccsid = 0;
            // Only the CCSID is asked for. It starts at 0 and is pushed for each field whatever
            // the call does, which keeps ccsids parallel to fields.
            DBFieldAtt(field.name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr, nullptr, nullptr, handle.fieldList, nullptr, &ccsid, nullptr, nullptr,
                       nullptr, nullptr, nullptr, nullptr);
            ccsids->push_back(ccsid);
        }
    }
    RirClose(&handle);
    // The loop stops on the first code other than RECL_OK, and this one is its normal end. A file
    // without key fields therefore gives an empty list and success.
    return rc == RECL_RC_NOTHING_LISTED ? RECL_OK : rc;
}

}  // namespace

bool RecordFormat::numeric(std::size_t field) const {
    const FieldKind kind = fields[field].kind;
    return kind == FieldKind::kZoned || kind == FieldKind::kPacked || kind == FieldKind::kBinary;
}

int RecordFormat::fieldNamed(const std::string& name) const {
    const std::string wanted = upper(name);
    // Only the wanted name is folded to upper case; stored names are compared as the host gave
    // them.
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == wanted) return static_cast<int>(i);
    return -1;
}

int describeRecordFormat(const std::string& library, const std::string& file, RecordFormat& format) {
    format = RecordFormat{};
    std::vector<RirField> fields, keys;
    std::vector<int> ccsids;
    int rc = readFields(library, file, 0, fields, &ccsids);
    if (rc == RECL_OK) rc = readFields(library, file, RECL_KEY_FIELDS, keys, nullptr);
    if (rc != RECL_OK) return rc;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const RirField& f = fields[i];
        FieldDescription d;
        d.name = f.name;
        d.kind = kindOf(f.dataType);
        d.length = f.length;
        d.decimals = f.decimals;
        d.offset = f.byteOffset;
        // A byte length the host left at 0 is worked out from type, length and decimals.
        d.bytes = f.byteLength > 0 ? f.byteLength : StandardFieldLength(f.dataType, f.length, f.decimals);
        d.ccsid = ccsids[i];
        d.allowsNull = f.allowsNull != 0;
        d.hasDefault = f.hasDefault != 0;
        d.defaultValue = f.defaultValue;
        // The furthest end counts: a field at offset 10 with 5 bytes makes the record at least 15
        // long.
        format.recordLength = std::max(format.recordLength, d.offset + d.bytes);
        format.fields.push_back(std::move(d));
    }
    for (const RirField& k : keys) {
        const int index = format.fieldNamed(k.name);
        // A key that is not among the fields means the two replies disagree; the format is then
        // only partly filled.
        if (index < 0) return RECL_RC_BAD_REPLY;
        format.keyFields.push_back(index);
    }
    return RECL_OK;
}

}  // namespace hlx::cli
