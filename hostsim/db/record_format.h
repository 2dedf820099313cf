#pragma once
// The description of a physical file as the host keeps it: its record format
// with fields (name, type, length, decimals, position, null capability,
// CCSID, texts), its key fields and its attributes; and what follows from it:
// byte lengths, the record increment of record slots, and the sortable form
// of a record's key.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "byte_codec.h"

namespace halixsim::db {

// Data types of the host's record formats (their DDS letters).
namespace field_type {
inline constexpr char kCharacter = 'A';
inline constexpr char kPacked = 'P';
inline constexpr char kZoned = 'S';
inline constexpr char kBinary = 'B';
inline constexpr char kDate = 'L';       // 10 characters, *ISO
inline constexpr char kTime = 'T';       // 8 characters, *ISO
inline constexpr char kTimestamp = 'Z';  // 26 characters
}  // namespace field_type

struct FieldDescription {
    std::string name;
    char type = field_type::kCharacter;
    int length = 0;      // characters, or digits of a numeric field
    int decimals = 0;
    std::size_t offset = 0;      // in the record
    std::size_t byteLength = 0;
    bool nullable = false;
    std::uint16_t ccsid = 0;     // character fields; 0 for numeric ones
    std::string text;
    std::string heading;

    bool isNumeric() const;
};

struct KeyField {
    std::size_t field = 0;   // index into the fields
    bool descending = false;
};

struct FileDescription {
    std::int64_t id = 0;
    std::string library;
    std::string name;
    std::string text;
    std::string formatName;
    bool source = false;
    std::uint16_t ccsid = 37;
    bool uniqueKeys = false;
    int recordWaitSeconds = 0;   // how long a read for update waits for a lock
    std::string publicAuthority = "*CHANGE";
    std::size_t recordLength = 0;
    std::vector<FieldDescription> fields;
    std::vector<KeyField> keys;

    bool keyed() const { return !keys.empty(); }
    bool hasNullableFields() const;
    // Bytes of the key fields in host format, all of them or the first `count`.
    std::size_t keyLength(std::size_t count) const;
    std::size_t keyLength() const { return keyLength(keys.size()); }
    // The record slot size: data, relative record number, null map.
    std::size_t recordIncrement() const;
};

// Bytes a field of this type and length takes in a record; 0 for a type or
// length the host does not have.
std::size_t fieldByteLength(char type, int length);
// Places the fields one after another in their order: each field's offset,
// and the record length.
// REQUIRES: every field has its byte length.
void layOutRecord(FileDescription& file);

// The null map of a record: one byte per field, slot::kNull or slot::kNotNull.
using NullMap = Bytes;
NullMap noNulls(const FileDescription& file);

// The sortable form of the first `fieldCount` key fields of a record: byte
// order is the host's key order (characters by their EBCDIC value, numbers
// by value, descending fields inverted, null after every value). Nothing
// when a numeric key field holds invalid decimal data.
// REQUIRES: record holds file.recordLength bytes; nulls is empty or one byte per field.
std::optional<Bytes> sortableKey(const FileDescription& file, const std::uint8_t* record, const NullMap& nulls,
                                 std::size_t fieldCount);
// The same for a key value in host format (key fields in key order at full
// length, none null); nothing when its length is not that of `fieldCount`
// key fields or a number is invalid.
std::optional<Bytes> sortableSearchKey(const FileDescription& file, const Bytes& keyValue, std::size_t fieldCount);
// Length of the sortable form of the first `fieldCount` key fields.
std::size_t sortableKeyLength(const FileDescription& file, std::size_t fieldCount);

}  // namespace halixsim::db
