/*
 * Lays out records and turns key fields into byte strings that sort correctly by plain byte
 * comparison. Stored records and search values both go through appendKeyField, so their keys
 * compare with each other byte for byte. sortableKey reads at the field offsets, so layOutRecord's
 * work must be done before it.
 */
#include "record_format.h"

#include "decimal_codec.h"
#include "hlx/host_facts.h"

namespace halixsim::db {

namespace hf = hlx::hostfacts;

namespace {

constexpr std::size_t kNumberWidth = 16;  // sortable form of a number: 128-bit, sign bit flipped

// With the sign bit flipped and the highest byte first, negative numbers sort below positive ones:
// -1 gives 7F FF ... FF, 0 gives 80 00 ... 00 and 1 gives 80 00 ... 01.
void appendNumber(Bytes& out, Scaled value) {
    auto bits = static_cast<unsigned __int128>(value) ^ (static_cast<unsigned __int128>(1) << 127);
    for (int shift = 120; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(bits >> shift));
}

// A number takes 16 bytes whatever its digits, and a nullable field one more for its null marker,
// so a nullable packed key takes 17.
std::size_t sortableFieldWidth(const FieldDescription& field) {
    std::size_t width = field.isNumeric() ? kNumberWidth : field.byteLength;
    return width + (field.nullable ? 1 : 0);
}

// Appends the sortable form of one key field; false for invalid decimal data.
bool appendKeyField(Bytes& out, const FieldDescription& field, bool descending, const std::uint8_t* data, bool isNull) {
    // Remembers where this field begins, so that the inversion for descending order leaves the
    // fields before it alone.
    std::size_t start = out.size();
    // Marker 01 sorts after 00, which puts null behind every value; in a descending field both are
    // inverted (FE and FF) and null comes first.
    if (field.nullable) out.push_back(isNull ? 0x01 : 0x00);
    if (isNull) {
        // Zeros fill a null field to its full width, so the next key field begins at the same
        // place in every key. The marker is already written, hence the minus one.
        out.insert(out.end(), sortableFieldWidth(field) - 1, 0x00);
    } else if (field.type == field_type::kPacked || field.type == field_type::kZoned) {
        auto value = field.type == field_type::kPacked ? decodePacked(data, field.byteLength)
                                                       : decodeZoned(data, field.byteLength);
        // The output may already hold earlier fields and the marker; both callers discard it on
        // false.
        if (!value) return false;
        appendNumber(out, *value);
    } else if (field.type == field_type::kBinary) {
        // Starting from -1 extends the sign: for FF FE the value goes -1, then -256 + 255 = -1,
        // then -256 + 254 = -2.
        Scaled value = (data[0] & 0x80) ? -1 : 0;
        for (std::size_t i = 0; i < field.byteLength; ++i) value = value * 256 + data[i];
        appendNumber(out, value);
    } else {
        out.insert(out.end(), data, data + field.byteLength);
    }
    if (descending)
        for (std::size_t i = start; i < out.size(); ++i) out[i] = static_cast<std::uint8_t>(~out[i]);
    return true;
}

}  // namespace

bool FieldDescription::isNumeric() const {
    return type == field_type::kPacked || type == field_type::kZoned || type == field_type::kBinary;
}

bool FileDescription::hasNullableFields() const {
    for (const auto& f : fields)
        if (f.nullable) return true;
    return false;
}

// Counts bytes in host format, without null markers or widened numbers, so it differs from
// sortableKeyLength. A count beyond the keys is cut to them.
std::size_t FileDescription::keyLength(std::size_t count) const {
    std::size_t length = 0;
    for (std::size_t i = 0; i < count && i < keys.size(); ++i) length += fields[keys[i].field].byteLength;
    return length;
}

std::size_t FileDescription::recordIncrement() const { return hf::slot::minimumIncrement(recordLength, fields.size()); }

// The length must be above 0 even for date, time and timestamp, which otherwise ignore it. A
// binary field of 5 digits takes 4 bytes.
std::size_t fieldByteLength(char type, int length) {
    if (length <= 0) return 0;
    switch (type) {
        case field_type::kCharacter: return length <= 32766 ? static_cast<std::size_t>(length) : 0;
        case field_type::kPacked: return length <= 31 ? packedLength(static_cast<std::size_t>(length)) : 0;
        case field_type::kZoned: return length <= 31 ? static_cast<std::size_t>(length) : 0;
        case field_type::kBinary: return length <= 4 ? 2 : length <= 9 ? 4 : length <= 18 ? 8 : 0;
        case field_type::kDate: return 10;
        case field_type::kTime: return 8;
        case field_type::kTimestamp: return 26;
        default: return 0;
    }
}

// Byte lengths of 6, 6 and 80 give the offsets 0, 6 and 12 and a record length of 92.
void layOutRecord(FileDescription& file) {
    file.recordLength = 0;
    for (auto& f : file.fields) {
        f.offset = file.recordLength;
        file.recordLength += f.byteLength;
    }
}

NullMap noNulls(const FileDescription& file) { return NullMap(file.fields.size(), hf::slot::kNotNull); }

std::optional<Bytes> sortableKey(const FileDescription& file, const std::uint8_t* record, const NullMap& nulls,
                                 std::size_t fieldCount) {
    Bytes out;
    for (std::size_t i = 0; i < fieldCount && i < file.keys.size(); ++i) {
        const KeyField& key = file.keys[i];
        const FieldDescription& field = file.fields[key.field];
        // A field the null map does not reach counts as not null, which is why an empty map is
        // accepted.
        bool isNull = field.nullable && key.field < nulls.size() && nulls[key.field] == hf::slot::kNull;
        if (!appendKeyField(out, field, key.descending, record + field.offset, isNull)) return std::nullopt;
    }
    return out;
}

std::optional<Bytes> sortableSearchKey(const FileDescription& file, const Bytes& keyValue, std::size_t fieldCount) {
    // Unlike sortableKey, a count beyond the key fields is refused here, not cut.
    if (fieldCount == 0 || fieldCount > file.keys.size() || keyValue.size() != file.keyLength(fieldCount))
        return std::nullopt;
    Bytes out;
    std::size_t at = 0;
    for (std::size_t i = 0; i < fieldCount; ++i) {
        const KeyField& key = file.keys[i];
        const FieldDescription& field = file.fields[key.field];
        // A nullable field still gets its not-null marker, so that the search key lines up with
        // the stored ones.
        if (!appendKeyField(out, field, key.descending, keyValue.data() + at, false)) return std::nullopt;
        at += field.byteLength;
    }
    return out;
}

std::size_t sortableKeyLength(const FileDescription& file, std::size_t fieldCount) {
    std::size_t length = 0;
    for (std::size_t i = 0; i < fieldCount && i < file.keys.size(); ++i)
        length += sortableFieldWidth(file.fields[file.keys[i].field]);
    return length;
}

}  // namespace halixsim::db
