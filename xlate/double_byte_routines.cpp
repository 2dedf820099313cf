/*
 * Converts text that mixes single-byte and double-byte characters, and UCS-2, by table. For a
 * pair, the first byte selects a row and the second a column, and the entry found there is the
 * output. Bytes or pairs without a usable entry are replaced by a substitute and entered in the
 * call's error tally. The routines write through a TargetWriter, which watches the target size,
 * and end in finish, which settles the return code and the length.
 */
#include "double_byte_routines.h"

namespace hlx::xlate {
namespace {

constexpr std::uint8_t kShiftOut = 0x0E;
constexpr std::uint8_t kShiftIn = 0x0F;

// The target side of a routine: writes outputs while they fit and keeps the
// target position o, which goes on counting after an overflow. A roomy
// writer serves a target known to hold the largest output the routine can
// give, and skips the checks.
template <bool kRoomy = false>
class TargetWriter {
public:
    TargetWriter(const ConversionBuffers& io, bool continueAfterOverflow)
        : target_(io.target), size_(io.targetSize), continue_(continueAfterOverflow) {}

    // Writes n (1 or 2) bytes; false when the routine must stop.
    bool put(std::uint8_t b0, std::uint8_t b1, std::size_t n) {
        // Until the first overflow o_ is at most size_, so the subtraction cannot wrap; afterwards
        // overflow_ is tested first. Nothing more is written then, even if it would fit: with 5
        // bytes of room and o_ at 4, a pair moves o_ to 6 and the fifth byte stays untouched.
        // Counting on this way gives the length the whole output needs.
        if (!kRoomy && (overflow_ || size_ - o_ < n)) {
            overflow_ = true;
            if (!continue_) return false;
            o_ += n;
            return true;
        }
        target_[o_] = b0;
        if (n == 2) target_[o_ + 1] = b1;
        o_ += n;
        return true;
    }
    bool put1(std::uint8_t b) { return put(b, 0, 1); }
    bool put2(const std::uint8_t* entry) { return put(entry[0], entry[1], 2); }
    bool putValue(std::uint16_t value) {
        return put(static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value), 2);
    }

    std::size_t position() const { return o_; }
    // o_ can lie beyond size_ when counting goes on after an overflow, so the difference is taken
    // only when it is positive.
    std::size_t space() const { return o_ < size_ ? size_ - o_ : 0; }
    bool overflow() const { return overflow_; }
    void noteOverflow() { overflow_ = true; }

private:
    std::uint8_t* target_;
    std::size_t size_;
    bool continue_;
    std::size_t o_ = 0;
    bool overflow_ = false;
};

// The end rule shared by the routines.
template <bool kRoomy>
RoutineResult finish(const TargetWriter<kRoomy>& out, std::size_t i, int code, ErrorTally& errors) {
    // An overflow outranks every other result, including a source that ends inside a pair, and
    // adds an error at the position the routine reached. The partial-success code replaces only a
    // clean result.
    if (out.overflow()) {
        errors.add(i);
        code = kBufferTooSmall;
    } else if (code == kConverted && errors.any()) {
        code = kSomeNotConverted;
    }
    return {code, static_cast<std::uint32_t>(out.position())};
}

bool sameValue(const std::uint8_t* a, const std::uint8_t* b) { return a[0] == b[0] && a[1] == b[1]; }

// With toUcs2 each character gives two bytes and no shift bytes are written. Otherwise single
// bytes stay single and each run of pairs is framed by shift-out and shift-in: a single byte, a
// pair and a single byte, 4 bytes in all, become 1 + 1 + 2 + 1 + 1 = 6.
template <bool kRoomy>
RoutineResult workstationMixed(const DoubleByteCall& call, bool toUcs2) {
    // The table's parts in locals: the target's bytes may alias anything.
    const DoubleByteView t = call.table;
    const std::uint8_t* const firstIndex = t.firstIndex;
    const std::uint8_t* const secondIndex = t.secondIndex;
    const std::uint8_t* const singleMap = t.singleMap;
    const SubstituteMarker marker = t.marker;
    const ConversionBuffers& io = call.io;
    TargetWriter<kRoomy> out(io, call.countErrors);
    const std::uint8_t* src = io.source;
    const std::size_t n = io.sourceLength;
    bool doubleByteMode = false;
    int code = kConverted;
    std::size_t i = 0;

    while (i < n) {
        const std::uint8_t row = firstIndex[src[i]];
        // No row means that this byte does not start a pair and stands for a character by itself.
        if (row == layout::kNoIndex) {
            const bool last = i + 1 == n;
            if (toUcs2) {
                // The single-byte map has two-byte entries for a UCS-2 target and one-byte entries
                // otherwise, hence the different indexing in the two branches.
                const std::uint8_t* entry = singleMap + 2 * src[i];
                const std::uint16_t value = readBe16(entry);
                // The replacement character is always an error; the table's substitute is not
                // counted on the last source byte.
                if (value == kReplacementCharacter || (value == t.substitute1 && !last)) call.errors.add(i);
                if (!out.put2(entry)) break;
            } else {
                if (doubleByteMode) {
                    doubleByteMode = false;
                    if (!out.put1(kShiftIn)) break;
                }
                const std::uint8_t converted = singleMap[src[i]];
                if (converted == marker.value) {
                    // Worked out after a possible shift-in has been written, so the position is
                    // the one this byte will take.
                    const bool lastTargetByte = io.targetSize > 0 && out.position() == io.targetSize - 1;
                    if (marker.isError(src[i], converted, last || lastTargetByte)) call.errors.add(i);
                }
                if (!out.put1(converted)) break;
            }
            ++i;
            continue;
        }
        // The source ends after the first half of a pair. Nothing is written for it, and the code
        // set here also keeps the closing shift-in below from being written.
        if (i + 1 == n) {
            call.errors.add(i);
            code = kEndsInsideDoubleByte;
            break;
        }
        if (!toUcs2 && !doubleByteMode) {
            doubleByteMode = true;
            if (!out.put1(kShiftOut)) break;
        }
        const std::uint8_t column = secondIndex[src[i + 1]];
        // An unknown second byte still uses up both source bytes, so reading goes on behind the
        // pair.
        if (column == layout::kNoIndex) {
            call.errors.add(i);
            if (!out.putValue(t.substitute1)) break;
        } else {
            const std::uint8_t* entry = t.pairEntry(row, column);
            if (t.isSubstitute(entry)) call.errors.add(i);
            if (!out.put2(entry)) break;
        }
        i += 2;
    }
    // A stop caused by a full target leaves i below n, so the closing shift-in is written only
    // after the whole source was read. If it does not fit itself, the writer notes the overflow
    // for finish.
    if (doubleByteMode && code == kConverted && i >= n) out.put1(kShiftIn);
    return finish(out, i, code, call.errors);
}

}  // namespace

RoutineResult convertWorkstationMixed(const DoubleByteCall& call, bool toUcs2) {
    // No output of this routine is longer than twice its source: a run of
    // pairs takes its shift bytes from the pairs' room.
    if (call.io.targetSize / 2 >= call.io.sourceLength) return workstationMixed<true>(call, toUcs2);
    return workstationMixed<false>(call, toUcs2);
}

// Alternates between a single-byte and a double-byte loop, switched by the shift bytes, which are
// dropped from the output. In 0E 42 C1 0F C1 the pair 42 C1 goes through the row and column lookup
// and the last C1 through the single-byte map.
RoutineResult convertEbcdicMixed(const DoubleByteCall& call, bool toUcs2) {
    const DoubleByteView& t = call.table;
    const ConversionBuffers& io = call.io;
    // Counting on is switched off here whatever the call asks for, so this routine stops at the
    // first character that does not fit.
    TargetWriter<> out(io, false);
    const std::uint8_t* src = io.source;
    const std::size_t n = io.sourceLength;
    const std::size_t width = toUcs2 ? 2 : 1;
    std::size_t i = 0;

    while (i < n && !out.overflow()) {
        // Single-byte mode.
        while (i < n && src[i] != kShiftOut) {
            // Room is checked before the lookup, so a character that does not fit is not entered
            // as a conversion error, and the puts below need no check of their results.
            if (out.space() < width) {
                out.noteOverflow();
                break;
            }
            const bool last = i + 1 == n;
            const bool lastTargetByte = out.space() == width;
            const std::uint8_t* entry = t.singleMap + width * src[i];
            const bool exempt = last || lastTargetByte;
            // For UCS-2 an entry equal to the map's first one, that of byte 00, also counts as an
            // error, except on the last source byte or in the last room of the target.
            const bool error = toUcs2 ? readBe16(entry) == kReplacementCharacter ||
                                            (sameValue(entry, t.singleMap) && !exempt)
                                      : t.marker.isError(src[i], entry[0], exempt);
            if (error) call.errors.add(i);
            if (toUcs2)
                out.put2(entry);
            else
                out.put1(entry[0]);
            ++i;
        }
        if (out.overflow()) break;
        if (i < n && src[i] == kShiftOut) ++i;

        // Double-byte mode.
        while (n - i >= 2 && src[i] != kShiftIn) {
            if (out.space() < 2) {
                out.noteOverflow();
                break;
            }
            const std::uint8_t row = t.firstIndex[src[i]];
            const std::uint8_t column = t.secondIndex[src[i + 1]];
            if (row == layout::kNoIndex || column == layout::kNoIndex) {
                call.errors.add(i);
                out.putValue(t.substitute1);
            } else {
                const std::uint8_t* entry = t.pairEntry(row, column);
                if (t.isSubstitute(entry)) call.errors.add(i);
                out.put2(entry);
            }
            i += 2;
        }
        if (out.overflow()) break;
        // Ends the double-byte run. A shift byte is stepped over here, so the next round starts in
        // single-byte mode behind it.
        if (i < n && (src[i] == kShiftIn || src[i] == kShiftOut)) ++i;
    }
    if (out.overflow() && call.countErrors) call.errors.add(i);
    return finish(out, i, kConverted, call.errors);
}

RoutineResult convertUcs2ToUcs2(const DoubleByteCall& call) {
    const DoubleByteView& t = call.table;
    const ConversionBuffers& io = call.io;
    TargetWriter<> out(io, call.countErrors);
    const std::uint8_t* src = io.source;
    std::size_t i = 0;
    // An odd byte at the end of the source is left out without an error: of 5 bytes, 4 are
    // converted.
    for (; io.sourceLength - i >= 2; i += 2) {
        const std::uint8_t row = t.firstIndex[src[i]];
        bool go;
        // This row value marks a first byte whose 256 characters are all the same on both sides,
        // so the source pair is copied and no entry is looked up.
        if (row == layout::kPassUnchanged) {
            go = out.put2(src + i);
        } else if (row == layout::kNoIndex) {
            call.errors.add(i);
            go = out.putValue(t.substitute1);
        } else {
            const std::uint8_t* entry = t.pairEntry(row, t.secondIndex[src[i + 1]]);
            if (t.isSubstitute(entry)) call.errors.add(i);
            go = out.put2(entry);
        }
        if (!go) break;
    }
    return finish(out, i, kConverted, call.errors);
}

RoutineResult convertUcs2ToDoubleByte(const DoubleByteCall& call, bool toEbcdic) {
    const DoubleByteView& t = call.table;
    const ConversionBuffers& io = call.io;
    TargetWriter<> out(io, call.countErrors);
    const std::uint8_t* src = io.source;
    bool doubleByteMode = false;
    bool stopped = false;

    // Writes a single byte or a pair, shifting first when the target is EBCDIC.
    auto emit = [&](const std::uint8_t* bytes, std::size_t count) {
        // A shift byte is written only when the width changes: a single byte, two pairs and a
        // single byte give one shift-out before the first pair and one shift-in after the second.
        if (toEbcdic && (count == 2) != doubleByteMode) {
            doubleByteMode = count == 2;
            if (!out.put1(doubleByteMode ? kShiftOut : kShiftIn)) return false;
        }
        return out.put(bytes[0], count == 2 ? bytes[1] : 0, count);
    };

    std::size_t i = 0;
    for (; io.sourceLength - i >= 2 && !stopped; i += 2) {
        const std::uint8_t row = t.firstIndex[src[i]];
        const std::uint8_t substitute[2] = {static_cast<std::uint8_t>(t.substitute1 >> 8),
                                            static_cast<std::uint8_t>(t.substitute1)};
        if (row == layout::kNoIndex) {
            int found = -1;
            // Without a row, the character may still be one from the single-byte map, which is
            // searched backwards by value. The lowest matching byte wins; without a match the
            // substitute goes out as a pair.
            for (int b = 0; b < 256 && found < 0; ++b)
                if (sameValue(t.singleMap + 2 * b, src + i)) found = b;
            if (found >= 0) {
                const std::uint8_t byte = static_cast<std::uint8_t>(found);
                stopped = !emit(&byte, 1);
            } else {
                call.errors.add(i);
                stopped = !emit(substitute, 2);
            }
            continue;
        }
        const std::uint8_t* entry = t.pairEntry(row, t.secondIndex[src[i + 1]]);
        // A zero first byte marks a single-byte result, held in the second byte; only that byte is
        // written, and the substitute test is skipped.
        if (entry[0] == 0x00) {
            stopped = !emit(entry + 1, 1);
        } else {
            if (t.isSubstitute(entry)) call.errors.add(i);
            stopped = !emit(entry, 2);
        }
    }
    // The loop still adds 2 after the character that did not fit. Stepping back makes finish
    // record the error at that character: a stop at 6 leaves i at 8, and the error belongs to 6.
    if (stopped) i -= 2;
    // Text that ends in a pair must return to single-byte mode, but not after a stop, when the
    // output is incomplete anyway.
    if (toEbcdic && doubleByteMode && !stopped) out.put1(kShiftIn);
    return finish(out, i, kConverted, call.errors);
}

}  // namespace hlx::xlate
