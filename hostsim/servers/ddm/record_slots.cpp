/*
 * Converts between the database's record images and the byte layout of a record data object. For
 * replies, a RecordDataWriter is constructed over a buffer, receives one take() for each record,
 * and finish() then completes the object in place. For requests, recordsFromClient works out which
 * of two layouts the bytes use and cuts them into images.
 */
#include "record_slots.h"

#include <algorithm>
#include <cstring>

#include "ddm_code_points.h"
#include "ddm_reply_writer.h"
#include "hlx/host_facts.h"

namespace halixsim::ddm {

namespace slot = hlx::hostfacts::slot;

RecordDataWriter::RecordDataWriter(const db::FileDescription& file, Bytes& into) : file_(file), out_(into) {
    out_.clear();
    // Reserves the header's place in front, so finish() can fill it in without moving the records.
    out_.resize(kObjectHeaderRoom);
}

void RecordDataWriter::take(const db::RecordView& r) {
    const std::size_t length = file_.recordLength;
    const std::size_t fields = file_.fields.size();
    const std::size_t start = out_.size();
    out_.resize(start + file_.recordIncrement());  // zeros: the slot's gaps
    // Taken only after the resize, which may move the buffer.
    std::uint8_t* slotAt = out_.data() + start;
    // A record shorter than the format leaves zeros behind it; a longer one is cut, so it can't
    // run into the slot's trailer.
    std::memcpy(slotAt, r.data, std::min(r.size, length));
    std::uint8_t* rrn = slotAt + length + slot::kRelativeRecordAfterData;
    // High byte first: record number 258 is stored as 00 00 01 02.
    for (int i = 0, shift = 24; shift >= 0; ++i, shift -= 8) rrn[i] = static_cast<std::uint8_t>(r.rrn >> shift);
    std::uint8_t* nulls = slotAt + length + slot::kNullMapAfterData;
    // The map is copied only when it has one entry for each field; otherwise every field is marked
    // not null.
    if (r.nullCount == fields)
        std::memcpy(nulls, r.nulls, fields);
    else
        std::memset(nulls, slot::kNotNull, fields);
}

void RecordDataWriter::finish() { finishObject(out_, 0, cp::kRecordData); }

std::optional<std::vector<db::RecordImage>> recordsFromClient(const db::FileDescription& file, const Bytes& data,
                                                              bool preferSlots) {
    const std::size_t length = file.recordLength;
    const std::size_t increment = file.recordIncrement();
    const std::size_t fields = file.fields.size();
    // With a record length of 10 and an increment of 30, 20 bytes are two plain records, while 30
    // bytes fit both layouts and need the preference. Empty data also fits both and yields an
    // empty list, not a refusal.
    bool asSlots = data.size() % increment == 0;
    bool asRecords = data.size() % length == 0;
    if (asSlots && asRecords) asSlots = preferSlots;
    if (!asSlots && !asRecords) return std::nullopt;
    std::size_t unit = asSlots ? increment : length;
    std::vector<db::RecordImage> records;
    for (std::size_t at = 0; at < data.size(); at += unit) {
        db::RecordImage r;
        r.data.assign(data.begin() + static_cast<std::ptrdiff_t>(at),
                      data.begin() + static_cast<std::ptrdiff_t>(at + length));
        if (asSlots) {
            // Counted back from the slot's end: with an increment of 30 and 3 fields, the map is
            // bytes 27 to 29.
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
