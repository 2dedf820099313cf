#pragma once
// Dates, times and timestamps: the format of such a field, and the check of
// a value written to one. See hlx4flds.h for the formats.
#include <string>
#include <string_view>

#include "hlx4flds.h"

namespace hlx::fields {

// Sets dateFormat (and separator, when 0) of a date, time or timestamp field
// from its byte length and separator; other fields get "" and 0.
void describeDateTime(HlxfField& field);

// The field's first valid value in its format: the date 0001-01-01 (two-digit
// years: 1940-01-01), the time 00.00.00, the timestamp
// 0001-01-01-00.00.00.000000; "" for a format not known.
std::string firstValue(const HlxfField& field);

// HLXF_OK when `text` is a valid value of the field's format; else
// HLXF_NOT_A_DATE_TIME with the reason (fail()).
int checkDateTime(const HlxfField& field, std::string_view text);

}  // namespace hlx::fields
