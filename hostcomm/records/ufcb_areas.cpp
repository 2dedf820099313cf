/*
 * Translates the host's feedback into the byte areas and block descriptors that a UFCB points at.
 * An open first initialises the areas, then lays the open feedback object over them through tables
 * of byte runs and single bits, so what no table entry names keeps its initial value. I/O feedback
 * is laid over its area in the same way after an operation, next to counters and an operation code
 * kept in workstation order.
 */
#include "records/ufcb_areas.h"

#include <algorithm>
#include <cstring>

namespace hlx::records {

namespace {

constexpr unsigned char kBlank = 0x20;

// A run is copied without swapping, so {44, 31, 2} leaves a big-endian length at ofb 44.
struct ByteCopy {
    std::size_t target, source, count;
};
// Open feedback area <- open feedback object.
constexpr ByteCopy kOpenFeedbackCopies[] = {
    {2, 1, 10},   {12, 11, 10}, {48, 21, 10},  {44, 31, 2},   {46, 33, 2},   {58, 35, 4},
    {62, 39, 4},  {75, 43, 4},  {79, 47, 2},   {81, 49, 1},   {82, 50, 1},   {83, 51, 10},
    {105, 61, 2}, {109, 63, 2}, {130, 66, 2},  {71, 84, 2},   {73, 86, 2},   {137, 88, 2},
};

// Source and target masks differ: {115, 0x10, 65, 0x80} sets 0x10 in target byte 115 when byte 65
// of the object has 0x80.
struct BitCopy {
    std::size_t target;
    unsigned char targetBit;
    std::size_t source;
    unsigned char sourceBit;
};
constexpr BitCopy kOpenFeedbackBits[] = {
    {115, 0x10, 65, 0x80}, {115, 0x20, 65, 0x40}, {115, 0x40, 65, 0x20}, {115, 0x80, 65, 0x10},
    {132, 0x01, 65, 0x08}, {132, 0x02, 65, 0x04},
    {139, 0x01, 79, 0x40}, {139, 0x02, 79, 0x80}, {139, 0x04, 79, 0x20},
};
constexpr BitCopy kOpenReplyBits[] = {
    {0, 0x08, 0, 0x80}, {0, 0x80, 0, 0x40},
    {1, 0x01, 0, 0x20}, {1, 0x02, 0, 0x10}, {1, 0x04, 0, 0x08},
    {2, 0x10, 0, 0x04},
};

// Clears the target bit when the source bit is off, so an old value cannot remain. Neighbouring
// bits survive, such as the 0x04 that initialiseOpenFeedback() puts in byte 132.
void copyBit(const unsigned char* source, unsigned char* target, const BitCopy& bit) {
    if (source[bit.source] & bit.sourceBit)
        target[bit.target] |= bit.targetBit;
    else
        target[bit.target] &= static_cast<unsigned char>(~bit.targetBit);
}

// Both ends are included: 22 to 31 blanks ten bytes.
void blanks(unsigned char* area, std::size_t from, std::size_t to) { std::fill(area + from, area + to + 1, kBlank); }

// Copied bytewise because p need not be aligned for a 16-bit store.
void storeWord(unsigned char* p, std::uint16_t value) { std::memcpy(p, &value, sizeof value); }

}  // namespace

std::uint16_t bigEndian16(const unsigned char* p) { return static_cast<std::uint16_t>((p[0] << 8) | p[1]); }
std::uint32_t bigEndian32(const unsigned char* p) {
    // The casts come before the shifts, since a first byte of 0x80 or more shifted by 24 would not
    // fit a signed int.
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

void initialiseOpenFeedback(unsigned char* area) {
    std::fill(area, area + WVCR_OPEN_FEEDBACK_SIZE, 0);
    area[0] = 68;  // "DB"
    area[1] = 66;
    blanks(area, 22, 31);
    blanks(area, 32, 41);
    blanks(area, 68, 70);
    blanks(area, 93, 102);
    blanks(area, 116, 125);
    blanks(area, 133, 134);
    storeWord(area + 126, 1);
    area[132] = 0x04;
}

void initialiseIoFeedback(unsigned char* area) {
    std::fill(area, area + WVCR_IO_FEEDBACK_SIZE, 0);
    // applyIoFeedback() reads this offset back to place the dependent part.
    storeWord(area + iofb::kDependentOffset, iofb::kDependentPart);
    blanks(area, 32, 41);
    blanks(area, 46, 125);
    area[31] = 10;
}

void applyOpenFeedback(const unsigned char* d, unsigned char* openFeedback, unsigned char* openReply) {
    // The tables read d up to byte 89, so a shorter object must not get here.
    for (const auto& copy : kOpenFeedbackCopies) std::memcpy(openFeedback + copy.target, d + copy.source, copy.count);
    for (const auto& bit : kOpenFeedbackBits) copyBit(d, openFeedback, bit);
    for (const auto& bit : kOpenReplyBits) copyBit(d, openReply, bit);
}

void applyOpenFeedback(const unsigned char* d, WvcrBlockDescriptor& descriptor) {
    descriptor.recordsPerBlock = bigEndian16(d + 61);
    // These are the bytes that also feed ofb 109, not those of ofb 44.
    descriptor.recordLength = bigEndian16(d + 63);
    descriptor.nullMapOffset = bigEndian16(d + 80);
    descriptor.nullKeyMapOffset = bigEndian16(d + 82);
}

void applyIoFeedback(const unsigned char* fixed, std::size_t fixedCount, const std::string& rest,
                     unsigned char* ioFeedback) {
    // Tolerates a short fixed part: with 12 bytes the second copy below takes 2 and the third is
    // skipped. Target bytes without a source keep their former value.
    const auto copy = [&](std::size_t target, std::size_t source, std::size_t count) {
        if (source >= fixedCount) return;
        std::memcpy(ioFeedback + target, fixed + source, std::min(count, fixedCount - source));
    };
    copy(20, 0, 10);
    copy(42, 10, 4);
    copy(iofb::kRecordCount, 14, 2);
    std::uint16_t dependent = 0;
    std::memcpy(&dependent, ioFeedback + iofb::kDependentOffset, sizeof dependent);
    // An offset at or past the area's end copies nothing, which also keeps the subtraction from
    // wrapping. A longer rest is cut to the room left.
    if (dependent < WVCR_IO_FEEDBACK_SIZE) {
        const std::size_t room = WVCR_IO_FEEDBACK_SIZE - dependent;
        std::memcpy(ioFeedback + dependent, rest.data(), std::min(room, rest.size()));
    }
}

void stepCounter(unsigned char* ioFeedback, std::size_t offset) {
    std::uint32_t counter = 0;
    // The counters lie at offsets such as 2 and 6, unaligned for 32 bits, hence the copies. The
    // unsigned value wraps to 0 after its maximum.
    std::memcpy(&counter, ioFeedback + offset, sizeof counter);
    ++counter;
    std::memcpy(ioFeedback + offset, &counter, sizeof counter);
}

void storeOperation(unsigned char* ioFeedback, Operation operation) {
    storeWord(ioFeedback + iofb::kOperation, static_cast<std::uint16_t>(operation));
}

}  // namespace hlx::records
