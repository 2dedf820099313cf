/*
 * Fills one record by field name: text and number look the field up, encode the value and copy it
 * to the field's offset. The constructor runs both over every field, so offsets, byte lengths and
 * record length must be set before. The format is kept by reference and must outlive the builder.
 */
#include "record_builder.h"

#include <stdexcept>

#include "host_text.h"

namespace halixsim::db {

RecordBuilder::RecordBuilder(const FileDescription& format, std::uint16_t ccsid)
    : format_(format), ccsid_(ccsid), record_(format.recordLength) {
    for (const auto& f : format.fields) {
        if (f.isNumeric())
            number(f.name, 0);
        else
            text(f.name, "");
    }
}

const FieldDescription& RecordBuilder::field(const std::string& name, bool numeric) const {
    // Binary fields are never found, so a format that has one throws from the constructor on.
    for (const auto& f : format_.fields)
        if (f.name == name && f.isNumeric() == numeric && f.type != field_type::kBinary) return f;
    throw std::logic_error("record format " + format_.formatName + " has no such field " + name);
}

RecordBuilder& RecordBuilder::text(const std::string& name, const std::string& value) {
    const FieldDescription& f = field(name, false);
    Bytes bytes = toHostField(value, f.byteLength, ccsid_);
    std::copy(bytes.begin(), bytes.end(), record_.begin() + static_cast<std::ptrdiff_t>(f.offset));
    return *this;
}

RecordBuilder& RecordBuilder::number(const std::string& name, Scaled value) {
    const FieldDescription& f = field(name, true);
    auto digits = static_cast<std::size_t>(f.length);
    // The limit is 10 to the number of digits: with 5 digits and 2 decimals 99999 (999.99) passes
    // and 100000 throws, before the record is touched.
    Scaled limit = 1;
    for (std::size_t i = 0; i < digits; ++i) limit *= 10;
    if (value >= limit || value <= -limit) throw std::logic_error("value too large for field " + name);
    Bytes bytes = f.type == field_type::kPacked ? encodePacked(value, digits) : encodeZoned(value, digits);
    std::copy(bytes.begin(), bytes.end(), record_.begin() + static_cast<std::ptrdiff_t>(f.offset));
    return *this;
}

}  // namespace halixsim::db
