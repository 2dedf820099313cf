/*
 * Builds the two feedback areas a client gets about an open file and about a record operation, and
 * works out how many records fit in one reply. The areas are fixed layouts: each starts as zeros
 * and is then filled field by field at offsets from the host facts, so a field that is not set
 * reads as 0.
 */
#include "ddm_feedback.h"

#include <algorithm>

#include "hlx/host_facts.h"
#include "host_text.h"

namespace halixsim::ddm {

namespace hf = hlx::hostfacts;
namespace ofb = hf::openfb;
namespace io = hf::iofb;

namespace {

// Names in the areas are in this CCSID whatever the file's own is; that one is reported in a field
// of its own.
constexpr std::uint16_t kNameCcsid = 37;

// The caller must choose the offset so that the whole value lies inside the area.
void put(Bytes& area, std::size_t offset, const Bytes& value) {
    std::copy(value.begin(), value.end(), area.begin() + static_cast<std::ptrdiff_t>(offset));
}


}  // namespace

std::uint16_t recordsPerReply(const db::FileDescription& file) {
    // 0x7FFF is the largest length DDM can state without an extended length field. Taken off are
    // the 6-byte segment header, two 4-byte object headers and the I/O feedback.
    constexpr std::size_t kRoom = 0x7FFF - 6 - 4 - 4 - kIoFeedbackLength;
    std::size_t fit = kRoom / file.recordIncrement();
    // A record too large for the room gives 0, which is raised to 1 so that a transfer can still
    // move a record.
    return static_cast<std::uint16_t>(std::clamp<std::size_t>(fit, 1, 0x7FFF));
}

Bytes openFeedback(const OpenFeedbackFacts& f) {
    const db::FileDescription& file = f.file;
    Bytes v(ofb::kLength, 0);
    const auto length = static_cast<std::uint16_t>(file.recordLength);
    const auto increment = static_cast<std::uint16_t>(file.recordIncrement());
    // Keeps four bits of the options: 0xFF becomes 0x3C.
    v[ofb::kOpenType] = static_cast<std::uint8_t>(f.openOptions & 0x3C);
    put(v, ofb::kFile, toHostField(file.name, 10, kNameCcsid));
    put(v, ofb::kLibrary, toHostField(file.library, 10, kNameCcsid));
    put(v, ofb::kMember, toHostField(f.member, 10, kNameCcsid));
    storeU16(v, ofb::kRecordLength, length);
    storeU16(v, ofb::kKeyLength, f.keyedAccess ? static_cast<std::uint16_t>(file.keyLength()) : 0);
    bool input = f.openOptions & hf::ufcb::kOpenInput;
    bool output = f.openOptions & hf::ufcb::kOpenOutput;
    // A direction that was not opened reports 0. Otherwise 50 records with an increment of 120
    // give 6000; the product is taken in 32 bits because it can exceed 16.
    storeU32(v, ofb::kInputBufferLength, input ? std::uint32_t{f.maxRecordsPerTransfer} * increment : 0);
    storeU32(v, ofb::kOutputBufferLength, output ? std::uint32_t{f.maxRecordsPerTransfer} * increment : 0);
    storeU32(v, ofb::kRecordCount, f.recordCount);
    // A keyed file opened without keyed access is reported as "AR", just like a file without a
    // key.
    bool keyed = f.keyedAccess && file.keyed();
    put(v, ofb::kAccessType, toHost(keyed ? (file.uniqueKeys ? "KU" : "KF") : "AR", kNameCcsid));
    // 0x40 is the blank in CCSID 37.
    v[ofb::kDuplicateKeys] = keyed ? (file.uniqueKeys ? ofb::kUniqueKeys : ofb::kDuplicateKeysAllowed) : 0x40;
    v[ofb::kSourceFile] = file.source ? ofb::kIsSourceFile : ofb::kNotSourceFile;
    storeU16(v, ofb::kMaxRecordsPerTransfer, f.maxRecordsPerTransfer);
    storeU16(v, ofb::kRecordIncrement, increment);
    v[ofb::kFileFlags] = 0;
    v[ofb::kOpenFlags] = f.underCommitment ? ofb::kUnderCommitment : 0;
    storeU16(v, ofb::kMaxRecordLength, length);
    storeU32(v, ofb::kRecordWait, static_cast<std::uint32_t>(file.recordWaitSeconds));
    v[ofb::kFieldFlags] = file.hasNullableFields() ? ofb::kNullCapableFields : 0;
    storeU16(v, ofb::kNullMapOffset, static_cast<std::uint16_t>(file.recordLength + hf::slot::kNullMapAfterData));
    storeU16(v, ofb::kNullKeyMapOffset, 0);
    storeU16(v, ofb::kCcsid, file.ccsid);
    // Fixed, minimum and maximum length are all the same record length.
    storeU16(v, ofb::kFixedFieldLength, length);
    storeU16(v, ofb::kMinRecordLength, length);
    return v;
}

Bytes ioFeedback(const db::FileDescription& file, std::uint16_t count, std::uint32_t rrn,
                 std::optional<std::uint32_t> locked) {
    Bytes v(kIoFeedbackLength, 0);
    put(v, io::kFormatName, toHostField(file.formatName, 10, kNameCcsid));
    storeU32(v, io::kRecordLength, static_cast<std::uint32_t>(file.recordLength));
    storeU16(v, io::kRecordCount, count);
    // The count tells whether a record is locked; the record number after it is 0 when none is.
    storeU16(v, io::kRecordsLocked, locked ? 1 : 0);
    storeU32(v, io::kLastLocked, locked.value_or(0));
    storeU32(v, io::kRelativeRecord, rrn);
    return v;
}

}  // namespace halixsim::ddm
