/*
 * Converts between record images and the bytes of record data. Writing builds fixed-size slots by
 * padding to computed offsets; reading accepts slots or plain records and infers which from the
 * total length. Both directions take record length, increment and field count from the same file
 * description.
 */
#include "record_slots.h"

#include "hlx/host_facts.h"

namespace halixsim::ddm {

namespace slot = hlx::hostfacts::slot;

Bytes recordSlots(const db::FileDescription& file, const std::vector<db::RecordImage>& records) {
    const std::size_t length = file.recordLength;
    const std::size_t increment = file.recordIncrement();
    Bytes out;
    out.reserve(records.size() * increment);
    for (const auto& r : records) {
        std::size_t start = out.size();
        out.insert(out.end(), r.data.begin(), r.data.end());
        // Offsets count from the slot's start and resize zero-fills the gaps: with a 100-byte
        // record the number takes bytes 102 to 105, high byte first, and the null map starts at
        // 111.
        out.resize(start + length + slot::kRelativeRecordAfterData, 0);
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(r.rrn >> shift));
        out.resize(start + length + slot::kNullMapAfterData, 0);
        // A map that does not match the field count is replaced by one with nothing null.
        db::NullMap nulls = r.nulls.size() == file.fields.size() ? r.nulls : db::noNulls(file);
        out.insert(out.end(), nulls.begin(), nulls.end());
        out.resize(start + increment, 0);
    }
    return out;
}

std::optional<std::vector<db::RecordImage>> recordsFromClient(const db::FileDescription& file, const Bytes& data,
                                                              bool preferSlots) {
    const std::size_t length = file.recordLength;
    const std::size_t increment = file.recordIncrement();
    const std::size_t fields = file.fields.size();
    bool asSlots = data.size() % increment == 0;
    bool asRecords = data.size() % length == 0;
    // With 10-byte records and an increment of 30, 30 bytes could be one slot or three records.
    if (asSlots && asRecords) asSlots = preferSlots;
    if (!asSlots && !asRecords) return std::nullopt;
    std::size_t unit = asSlots ? increment : length;
    std::vector<db::RecordImage> records;
    // Empty data passes both divisions and gives an empty list, not a failure.
    for (std::size_t at = 0; at < data.size(); at += unit) {
        db::RecordImage r;
        r.data.assign(data.begin() + static_cast<std::ptrdiff_t>(at),
                      data.begin() + static_cast<std::ptrdiff_t>(at + length));
        if (asSlots) {
            auto nulls = data.begin() + static_cast<std::ptrdiff_t>(at + increment - fields);
            r.nulls.assign(nulls, nulls + static_cast<std::ptrdiff_t>(fields));
        } else {
            r.nulls = db::noNulls(file);
        }
        records.push_back(std::move(r));
    }
    return records;
}

}  // namespace halixsim::ddm
