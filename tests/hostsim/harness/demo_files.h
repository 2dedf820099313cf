#pragma once
// The demo fixture's customer file HLXDATA/CUSTF, laid out by hand from the
// fixture's record format: CUSNO zoned 6,0 at 0; CUSNAME char 30 at 6;
// CUSCITY char 20 at 36; CUSBAL packed 9,2 (5 bytes) at 56; CUSEMAIL char 40,
// null-capable, at 61. Record length 101, five fields.
#include <cstdint>
#include <optional>
#include <string>

#include "ddm_requests.h"

namespace hlx::test::demo {

inline constexpr std::size_t kCustLength = 101;
inline constexpr std::size_t kCustFields = 5;

struct Customer {
    int number = 0;
    std::string name, city;
    long balanceCents = 0;
    std::optional<std::string> email;  // nothing: null
};

// The record bytes (EBCDIC 37, zoned and packed written digit by digit).
Bytes customerRecord(const Customer& c);
// A slot sent to the host: the record, the null map right-justified in `increment`.
Bytes customerSlot(const Customer& c, std::size_t increment);
// Reads a record back (its first kCustLength bytes).
Customer customerFrom(const Bytes& slot, std::size_t at = 0);
int zonedValue(const Bytes& bytes, std::size_t at, std::size_t digits);
// The key CUSNO of a customer in host format: zoned, 6 digits.
Bytes customerKey(int number);

}  // namespace hlx::test::demo
