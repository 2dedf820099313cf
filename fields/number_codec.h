#pragma once
// Zoned and packed decimals and binary integers between their host bytes
// and decimal text ("-42.10"). See hlx4flds.h for the rules.
#include <string>
#include <string_view>

#include "hlx4flds.h"

namespace hlx::fields {

// Appends the number; false (nothing appended) when the bytes are not a
// number of the field's type.
bool appendNumberText(std::string& out, const HlxfField& field, const unsigned char* bytes);

// Writes the number's bytes; HLXF_OK or a code with the reason (fail()).
int putNumber(const HlxfField& field, std::string_view text, unsigned char* bytes);

}  // namespace hlx::fields
