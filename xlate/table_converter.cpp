/*
 * Chooses one routine for a pair of code pages and then runs it on each buffer it is given. Set-up
 * normalises the pair, settles copies and Unicode pairs that need no table, and for the rest
 * fetches a table and keeps a checked view of it; convert acts on what was chosen, so set-up comes
 * first. Pairs of UTF-8 and a code page go through a second converter, the pivot, prepared to or
 * from UCS-2. The buffer units_ is reused from call to call, so two threads must not convert
 * through one converter at the same time.
 */
#include "table_converter.h"

#include <cstring>
#include <string>

#include "double_byte_routines.h"
#include "engine_log.h"
#include "utf8_text.h"

namespace hlx::xlate {

int TableConverter::unsupported() const {
    // These are the code pages after the replacements in prepare, so the message can name others
    // than were asked for: for 932 to 1399 it names 943.
    logEngineMessage("Conversion from code page " + std::to_string(source_) + " to code page " +
                     std::to_string(target_) + " unsupported.");
    return kUnsupportedConversion;
}

// The code returned is that of an unsupported pair, so under setUp the message of unsupported
// follows this one.
int TableConverter::corrupted() const {
    logEngineMessage("Conversion table " + upperCase(table_->fileName()) + " is invalid or corrupted.");
    return kUnsupportedConversion;
}

int TableConverter::setUp(CodePage source, CodePage target) {
    askedSource_ = source;
    askedTarget_ = target;
    const int code = prepare(source, target);
    // Whatever code prepare failed with, the caller sees kUnsupportedConversion.
    return code == kConverted ? code : unsupported();
}

int TableConverter::prepare(CodePage source, CodePage target) {
    // Only this pair, in either direction, has its 932 replaced by 943; with another partner 932
    // stays as it is.
    if ((source == 932 && target == 1399) || (source == 1399 && target == 932)) {
        if (source == 932) source = 943;
        if (target == 932) target = 943;
    }
    // Zero stands for the ANSI code page. It has to be resolved before the comparison below, so
    // that 0 to 1252 on a 1252 workstation becomes a copy.
    if (source == 0) source = static_cast<CodePage>(ansiCodePage_);
    if (target == 0) target = static_cast<CodePage>(ansiCodePage_);
    // UTF-16 is converted as UCS-2.
    if (source == kUtf16CodePage) source = kUcs2CodePage;
    // With both sides normalised, UTF-16 to UCS-2 also ends as a copy.
    if (target == kUtf16CodePage) target = kUcs2CodePage;
    source_ = source;
    target_ = target;

    if (source == target) {
        routine_ = Routine::kCopy;
        return kConverted;
    }
    if (source == kUtf8CodePage) {
        if (isUcs2(target)) {
            routine_ = Routine::kUtf8ToUtf16;
            return kConverted;
        }
        return prepareUtf8(true);
    }
    if (target == kUtf8CodePage) {
        if (isUcs2(source)) {
            routine_ = Routine::kUtf16ToUtf8;
            return kConverted;
        }
        return prepareUtf8(false);
    }
    // There is no separate table for this direction: the one from the single-byte code page to
    // UCS-2 is fetched, with the arguments swapped, and used backwards.
    if (isUcs2(source) && isSingleByte(target)) {
        reverse_ = true;
        table_ = cache_.find(target, source);
    } else {
        bool copy = false;
        if (isSingleByte(source) && isDoubleByteCapable(target)) {
            const RegistryEntry entry = *registryEntry(target);
            // From here on target_ is the single-byte part, and the table is looked up for that.
            // If it equals the source, no byte changes and a copy will do; the copy applies none
            // of the byteMapRules_.
            target_ = entry.singleBytePart;
            byteMapRules_.targetIsEbcdicMixed = entry.family == CodePageFamily::Ebcdic;
            copy = source_ == target_;
        } else if (isDoubleByteCapable(source) && isSingleByte(target)) {
            const RegistryEntry entry = *registryEntry(source);
            source_ = entry.singleBytePart;
            sourceWasDoubleByte_ = true;
            byteMapRules_.sourceWasDoubleByte = true;
            byteMapRules_.sourceIsEbcdicMixed = entry.family == CodePageFamily::Ebcdic;
            copy = source_ == target_;
        }
        if (copy) {
            routine_ = Routine::kCopy;
            return kConverted;
        }
        // Uses the members, not the parameters, because the branches above may have replaced one
        // of them.
        table_ = cache_.find(source_, target_);
    }
    if (!table_ || !table_->isLoaded()) return kUnsupportedConversion;
    return prepareTable();
}

// The routine for the classes of the table's two sides (taken in reverse
// when the table is used backwards), with its checked view of the table.
int TableConverter::prepareTable() {
    // The classes are judged in the direction of the conversion. With reverse_ the table's target,
    // UCS-2, is the side converted from.
    const CodePage from = reverse_ ? table_->target() : table_->source();
    const CodePage to = reverse_ ? table_->source() : table_->target();
    const Bytes data = table_->data();

    if (isSingleByte(from) && (isSingleByte(to) || isUcs2(to))) {
        singleByteView_ = viewSingleByteTable(data, isUcs2(to) ? 2 : 1);
        if (!singleByteView_) return corrupted();
        routine_ = isSingleByte(to) ? Routine::kByteMap : Routine::kByteToTwoByte;
        return kConverted;
    }
    if (isUcs2(from) && isSingleByte(to)) {
        singleByteView_ = viewSingleByteTable(data, 2);
        if (!singleByteView_) return corrupted();
        // Only the address is kept, so the index must outlive this converter and an outer one that
        // borrows it in prepareUtf8.
        reverseIndex_ = &table_->reverseIndex(*singleByteView_);
        routine_ = Routine::kTwoByteToByte;
        return kConverted;
    }
    if (!isSingleByte(from) && !isSingleByte(to)) {
        fromFamily_ = registryEntry(from)->family;
        toFamily_ = registryEntry(to)->family;
        // Refused because no double-byte routine leads from one workstation code page to another:
        // the workstation routine writes EBCDIC or UCS-2.
        if (fromFamily_ == CodePageFamily::Workstation && toFamily_ == CodePageFamily::Workstation)
            return kUnsupportedConversion;
        DoubleByteShape shape;
        // Single-byte entries take two bytes as soon as either side is UCS-2, and one byte between
        // workstation and EBCDIC.
        shape.singleWidth = toFamily_ == CodePageFamily::Ucs2 || fromFamily_ == CodePageFamily::Ucs2 ? 2 : 1;
        shape.ucs2Source = fromFamily_ == CodePageFamily::Ucs2;
        shape.passUnchanged = shape.ucs2Source && toFamily_ == CodePageFamily::Ucs2;
        doubleByteView_ = viewDoubleByteTable(data, shape);
        if (!doubleByteView_) return corrupted();
        routine_ = Routine::kDoubleByte;
        return kConverted;
    }
    return kUnsupportedConversion;
}

int TableConverter::prepareUtf8(bool fromUtf8) {
    pivot_ = std::make_unique<TableConverter>(cache_, ansiCodePage_);
    routine_ = fromUtf8 ? Routine::kFromUtf8 : Routine::kToUtf8;
    // Calls prepare and not setUp, so that a failure is logged as unsupported once, by the outer
    // converter and with its code pages. One side is UCS-2 and the other neither UCS-2 nor UTF-8,
    // so the pivot never needs a pivot of its own.
    const int code = fromUtf8 ? pivot_->prepare(kUcs2CodePage, target_) : pivot_->prepare(source_, kUcs2CodePage);
    // To a single-byte code page in one pass, without the UCS-2 text between.
    if (code == kConverted && pivot_->routine_ == Routine::kTwoByteToByte) {
        routine_ = Routine::kUtf8ToByte;
        // Borrowed from the pivot; convertUtf8ToByte then needs neither the pivot's routine nor
        // units_.
        reverseIndex_ = pivot_->reverseIndex_;
    }
    return code;
}

int TableConverter::convert(const ConversionBuffers& io, std::uint32_t* errorCount,
                            std::uint32_t* firstErrorPosition, std::uint32_t* convertedLength) {
    // Counting needs all three pointers. If one is missing, the count and position are not
    // written, but errors are still tallied and can still make the code kSomeNotConverted.
    const bool countErrors = errorCount && firstErrorPosition && convertedLength;
    ErrorTally errors;
    std::uint32_t length = 0;
    int code;
    // A source that was double-byte takes the longer way, because runRoutine logs its errors.
    if (routine_ == Routine::kByteMap && !sourceWasDoubleByte_) {
        // The common case of record fields, straight to the routine.
        const RoutineResult result = convertByteMap(*singleByteView_, io, byteMapRules_, errors);
        code = result.code;
        length = result.convertedLength;
    } else if (!table_ && (routine_ == Routine::kByteMap || routine_ == Routine::kByteToTwoByte ||
                           routine_ == Routine::kTwoByteToByte || routine_ == Routine::kDoubleByte)) {
        // Copies and the UTF-8 routines work without a table_ of their own and do not end here.
        logEngineMessage("Conversion table not found.");
        code = kNoTableSetUp;
    } else {
        code = runRoutine(io, countErrors, errors, length);
    }
    // Logged here and not in runRoutine, which the pivot is also run through, so one call gives
    // one message.
    if (code == kBufferTooSmall) logEngineMessage(kBufferTooSmallText);
    if (countErrors) {
        *errorCount = errors.count;
        *firstErrorPosition = errors.firstPosition;
    }
    if (convertedLength) *convertedLength = length;
    return code;
}

int TableConverter::runRoutine(const ConversionBuffers& io, bool countErrors, ErrorTally& errors,
                               std::uint32_t& length) {
    RoutineResult result;
    switch (routine_) {
        case Routine::kCopy:
            if (io.targetSize < io.sourceLength) return kBufferTooSmall;  // converted length 0
            // memcpy must not be given null pointers even for zero bytes, and an empty text may
            // come with them.
            if (io.sourceLength > 0) std::memcpy(io.target, io.source, io.sourceLength);
            result = {kConverted, static_cast<std::uint32_t>(io.sourceLength)};
            break;
        case Routine::kByteMap:
            result = convertByteMap(*singleByteView_, io, byteMapRules_, errors);
            // Errors of such a source are logged even when the caller did not ask for counts.
            if (sourceWasDoubleByte_ && errors.any())
                logEngineMessage("Converted " + std::to_string(io.sourceLength) + "bytes, " +
                                 std::to_string(errors.count) + " errors found beginning at offset " +
                                 std::to_string(errors.firstPosition) + ".");
            break;
        case Routine::kByteToTwoByte: result = convertByteToTwoByte(*singleByteView_, io, errors); break;
        case Routine::kTwoByteToByte: result = convertTwoByteToByte(*reverseIndex_, io, errors); break;
        case Routine::kDoubleByte: {
            // The call only holds references to the view, buffers and tally, so it must not
            // outlive this block.
            const DoubleByteCall call{*doubleByteView_, io, countErrors, errors};
            const bool toUcs2 = toFamily_ == CodePageFamily::Ucs2;
            switch (fromFamily_) {
                case CodePageFamily::Workstation: result = convertWorkstationMixed(call, toUcs2); break;
                case CodePageFamily::Ebcdic: result = convertEbcdicMixed(call, toUcs2); break;
                case CodePageFamily::Ucs2:
                    result = toUcs2 ? convertUcs2ToUcs2(call)
                                    : convertUcs2ToDoubleByte(call, toFamily_ == CodePageFamily::Ebcdic);
                    break;
            }
            break;
        }
        case Routine::kUtf8ToByte: result = convertUtf8ToByte(*reverseIndex_, io, countErrors, errors); break;
        // Both cases share one method, which looks at routine_ again to tell them apart.
        case Routine::kFromUtf8:
        case Routine::kUtf8ToUtf16: result = fromUtf8(io, countErrors, errors); break;
        case Routine::kToUtf8:
        case Routine::kUtf16ToUtf8: result = toUtf8(io, countErrors, errors); break;
    }
    length = result.convertedLength;
    return result.code;
}

// UTF-8 source: its UCS-2 units go through the pivot converter straight into
// the target (or are the target's text themselves); errors are told by the
// source offset of their character.
RoutineResult TableConverter::fromUtf8(const ConversionBuffers& io, bool countErrors, ErrorTally& errors) {
    const bool toUtf16 = routine_ == Routine::kUtf8ToUtf16;
    // With a pivot, decode gets no tally: the errors are then taken from the pivot's run alone.
    utf8::decode(io.source, io.sourceLength, toUtf16, units_, toUtf16 ? &errors : nullptr);
    if (toUtf16) {
        // The whole text is decoded before the size is compared, so the full length is known here
        // and a target that is too small stays untouched.
        if (io.targetSize < units_.size())
            return {kBufferTooSmall, countErrors ? static_cast<std::uint32_t>(units_.size()) : 0};
        if (!units_.empty()) std::memcpy(io.target, units_.data(), units_.size());
        return {errors.any() ? kSomeNotConverted : kConverted, static_cast<std::uint32_t>(units_.size())};
    }
    // A tally of its own, because the pivot reports offsets in units_ and not in the UTF-8 source.
    ErrorTally unitErrors;
    std::uint32_t length = 0;
    const int code = pivot_->runRoutine({units_.data(), units_.size(), io.target, io.targetSize}, countErrors,
                                        unitErrors, length);
    if (unitErrors.any()) {
        errors.count = unitErrors.count;
        // Halving turns the byte offset into a unit number. If the last character of "abé" fails,
        // the pivot reports byte 4, which is unit 2, and the source offset is 2; after longer
        // characters the two numbers drift apart.
        errors.firstPosition = static_cast<std::uint32_t>(
            utf8::sourceOffsetOfUnit(io.source, io.sourceLength, false, unitErrors.firstPosition / 2));
    }
    return {code, length};
}

// UTF-8 target: the pivot converter writes UCS-2 units (never more than two
// bytes for each source byte), which are encoded into the target.
RoutineResult TableConverter::toUtf8(const ConversionBuffers& io, bool countErrors, ErrorTally& errors) {
    const bool fromUtf16 = routine_ == Routine::kUtf16ToUtf8;
    const std::uint8_t* units = io.source;
    std::size_t unitBytes = io.sourceLength;
    int code = kConverted;
    if (!fromUtf16) {
        // The buffer only grows, so later calls can reuse it. For 10 source bytes it holds at
        // least 20.
        if (units_.size() < 2 * io.sourceLength) units_.resize(2 * io.sourceLength);
        std::uint32_t length = 0;
        // The pivot reads the caller's own source here, so its error positions are right as they
        // are and go straight into errors.
        code = pivot_->runRoutine({io.source, io.sourceLength, units_.data(), units_.size()}, countErrors, errors,
                                  length);
        units = units_.data();
        // Only this much of units_ belongs to the text; the rest may be left from a longer one.
        unitBytes = length;
    }
    // encode tallies only for UTF-16 sources; otherwise the pivot has already counted the errors.
    const utf8::Encoding encoding =
        utf8::encode(units, unitBytes, io.target, io.targetSize, countErrors, fromUtf16 ? &errors : nullptr);
    if (encoding.overflow)
        return {kBufferTooSmall, static_cast<std::uint32_t>(countErrors ? encoding.needed : encoding.written)};
    // Needed for UTF-16 sources, whose errors come from encode while code is still kConverted.
    // Another code from the pivot is kept.
    if (code == kConverted && errors.any()) code = kSomeNotConverted;
    return {code, static_cast<std::uint32_t>(encoding.written)};
}

}  // namespace hlx::xlate
