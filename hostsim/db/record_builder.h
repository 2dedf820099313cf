#pragma once
// A record of a record format filled field by field, by name: it starts
// with blanks in every character field and zero in every numeric one, so
// that a field nobody sets still holds a valid value.
#include <string>

#include "byte_codec.h"
#include "decimal_codec.h"
#include "record_format.h"

namespace halixsim::db {

class RecordBuilder {
public:
    // Texts go in `ccsid`.
    RecordBuilder(const FileDescription& format, std::uint16_t ccsid);

    // A text, blank-padded, cut to the field's length.
    // REQUIRES: the format has a character field of that name.
    RecordBuilder& text(const std::string& field, const std::string& value);
    // A packed or zoned number, `value` scaled by the field's decimals.
    // REQUIRES: the format has a packed or zoned field of that name, and the
    // value fits its digits.
    RecordBuilder& number(const std::string& field, Scaled value);
    const Bytes& record() const { return record_; }

private:
    const FieldDescription& field(const std::string& name, bool numeric) const;

    const FileDescription& format_;
    std::uint16_t ccsid_;
    Bytes record_;
};

}  // namespace halixsim::db
