// HLXF_Describe_File: the record format from the host's field list
// (libHLX4RECL.so).
#include <algorithm>
#include <cctype>
#include <cstring>
#include <new>
#include <vector>

#include "date_time_codec.h"
#include "hlx/tool_file_replies.h"
#include "hlx4flds.h"
#include "hlx4recl.h"

namespace hlx::fields {
namespace {

int typeOf(int dataType) {
    // The null-capable flag is combined with the type code, so it is masked out before comparing.
    switch (dataType & ~HLX_QVDEFILE_TYPE_NULL_CAPABLE) {
        case HLX_QVDEFILE_TYPE_CHARACTER: return HLXF_TYPE_CHARACTER;
        case HLX_QVDEFILE_TYPE_ZONED: return HLXF_TYPE_ZONED;
        case HLX_QVDEFILE_TYPE_PACKED: return HLXF_TYPE_PACKED;
        case HLX_QVDEFILE_TYPE_BINARY: return HLXF_TYPE_BINARY;
        case HLX_QVDEFILE_TYPE_DATE: return HLXF_TYPE_DATE;
        case HLX_QVDEFILE_TYPE_TIME: return HLXF_TYPE_TIME;
        case HLX_QVDEFILE_TYPE_TIMESTAMP: return HLXF_TYPE_TIMESTAMP;
        default: return HLXF_TYPE_OTHER;
    }
}

// Stops at the first blank or NUL, converts to upper case and cuts to HLXF_NAME_SIZE - 1
// characters. Field and key names both pass through here, so describe can match them with strcmp.
void copyName(char (&to)[HLXF_NAME_SIZE], const char* from) {
    std::size_t n = 0;
    for (; from[n] && from[n] != ' ' && n + 1 < sizeof to; ++n)
        to[n] = static_cast<char>(std::toupper(static_cast<unsigned char>(from[n])));
    to[n] = '\0';
}

// The fields of the field list (with RECL_KEY_FIELDS the key fields) and
// their data CCSIDs.
int readFields(const char* server, const char* library, const char* file, int flags, std::vector<RirField>& fields,
               std::vector<int>* ccsids) {
    RirHandle handle;
    int rc = RirOpen(server, file, library, nullptr, flags, &handle);
    if (rc != RECL_OK) return rc;
    RirField field;
    while ((rc = RirRead(&handle, &field)) == RECL_OK) {
        fields.push_back(field);
        if (ccsids) {
            // Stays 0 if the call below does not set it, and the conversions then use the job's
            // CCSID.
            int ccsid = 0;
            DBFieldAtt(field.name, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       nullptr, nullptr, nullptr, nullptr, handle.fieldList, nullptr, &ccsid, nullptr, nullptr,
                       nullptr, nullptr, nullptr, nullptr);
            // One entry per field, so that both vectors share the same index.
            ccsids->push_back(ccsid);
        }
    }
    // The handle is closed after a failed read as well; rc still holds the reason the loop ended.
    RirClose(&handle);
    // The end of the list is the normal way out of the loop. A file without key fields therefore
    // gives success and an empty vector.
    return rc == RECL_RC_NOTHING_LISTED ? RECL_OK : rc;
}

HlxfField fieldOf(const RirField& f, int ccsid) {
    // Zeroed first, so the strncpy below, which copies at most size - 1 characters, leaves
    // defaultValue terminated.
    HlxfField d{};
    copyName(d.name, f.name);
    d.type = typeOf(f.dataType);
    d.length = f.length;
    d.decimals = f.decimals;
    d.offset = f.byteOffset;
    // When the field list gives no byte length, it is worked out from type, digits and decimals.
    d.byteLength = f.byteLength > 0 ? f.byteLength : StandardFieldLength(f.dataType, f.length, f.decimals);
    d.ccsid = ccsid;
    d.allowsNull = f.allowsNull != 0;
    d.hasDefault = f.hasDefault != 0;
    std::strncpy(d.defaultValue, f.defaultValue, sizeof d.defaultValue - 1);
    // A blank separator counts as none. Zero asks describeDateTime to fill one in, so type,
    // byteLength and separator must be set before that call.
    d.separator = f.separator == ' ' ? 0 : f.separator;
    describeDateTime(d);
    return d;
}

int describe(const char* server, const char* library, const char* file, HlxfFormat& format, int& hostCode) {
    std::vector<RirField> fields, keys;
    std::vector<int> ccsids;
    hostCode = readFields(server, library, file, 0, fields, &ccsids);
    if (hostCode == RECL_OK) hostCode = readFields(server, library, file, RECL_KEY_FIELDS, keys, nullptr);
    // No fields at all is a failure even when the host reported none; no keys is not.
    if (hostCode != RECL_OK || fields.empty()) return HLXF_NOT_DESCRIBED;
    auto* described = new HlxfField[fields.size()];
    auto* keyIndexes = new (std::nothrow) int[keys.size() + 1];
    // Until both arrays exist the format owns neither, so the first is released by hand. After the
    // assignments below, HLXF_Free_Format releases them on every failure.
    if (!keyIndexes) {
        delete[] described;
        throw std::bad_alloc();
    }
    format.fields = described;
    format.keyFields = keyIndexes;
    format.fieldCount = static_cast<int>(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        described[i] = fieldOf(fields[i], ccsids[i]);
        // The furthest field end counts, so the order of the fields does not matter: offset 10
        // with 5 bytes gives at least 15.
        format.recordLength = std::max(format.recordLength, described[i].offset + described[i].byteLength);
    }
    for (const RirField& k : keys) {
        char name[HLXF_NAME_SIZE];
        copyName(name, k.name);
        int index = -1;
        for (int i = 0; i < format.fieldCount; ++i)
            if (std::strcmp(described[i].name, name) == 0) index = i;
        // A key that matches no field makes the whole description unusable, so everything is
        // released and reported as a bad reply.
        if (index < 0) {
            HLXF_Free_Format(&format);
            hostCode = RECL_RC_BAD_REPLY;
            return HLXF_NOT_DESCRIBED;
        }
        // Indexes keep the order of the key list, which may differ from the order of the fields.
        keyIndexes[format.keyCount++] = index;
    }
    return HLXF_OK;
}

}  // namespace
}  // namespace hlx::fields

extern "C" {

HLX4FLDS_API int HLXF_Describe_File(const char* server, const char* library, const char* file, HlxfFormat* format,
                                    int* hostCode) {
    // The format is reset without freeing what it held, so a format used before must first go
    // through HLXF_Free_Format.
    if (!format) return HLXF_BAD_ARGUMENT;
    *format = HlxfFormat{};
    int code = 0;
    int rc = HLXF_BAD_ARGUMENT;
    if (server && library && file) {
        try {
            rc = hlx::fields::describe(server, library, file, *format, code);
        } catch (...) {
            // Releases arrays already handed to the format before the exception; if there were
            // none, its pointers are still null.
            HLXF_Free_Format(format);
            rc = HLXF_NOT_DESCRIBED;
            code = RECL_RC_BAD_REPLY;
        }
    }
    if (hostCode) *hostCode = code;
    return rc;
}

HLX4FLDS_API void HLXF_Free_Format(HlxfFormat* format) {
    if (!format) return;
    // Deleting a null pointer does nothing, so an empty format is accepted, and the reset below
    // makes a second call harmless.
    delete[] format->fields;
    delete[] format->keyFields;
    *format = HlxfFormat{};
}

}  // extern "C"
