#include "table_converter.h"

#include <cstring>
#include <string>

#include "double_byte_routines.h"
#include "engine_log.h"
#include "single_byte_routines.h"

namespace hlx::xlate {

int TableConverter::unsupported() const {
    logEngineMessage("Conversion from code page " + std::to_string(source_) + " to code page " +
                     std::to_string(target_) + " unsupported.");
    return kUnsupportedConversion;
}

int TableConverter::corrupted() const {
    logEngineMessage("Conversion table " + upperCase(table_->fileName()) + " is invalid or corrupted.");
    return unsupported();
}

int TableConverter::setUp(CodePage source, CodePage target) {
    if ((source == 932 && target == 1399) || (source == 1399 && target == 932)) {
        if (source == 932) source = 943;
        if (target == 932) target = 943;
    }
    if (source == 0) source = static_cast<CodePage>(ansiCodePage_);
    if (target == 0) target = static_cast<CodePage>(ansiCodePage_);
    source_ = source;
    target_ = target;

    if (source == target) {
        copyMode_ = true;
        return kConverted;
    }
    if (isUcs2(source) && isSingleByte(target)) {
        reverse_ = true;
        table_ = cache_.find(target, source);
    } else {
        if (isSingleByte(source) && isDoubleByteCapable(target)) {
            target_ = registryEntry(target)->singleBytePart;
            copyMode_ = source_ == target_;
        } else if (isDoubleByteCapable(source) && isSingleByte(target)) {
            source_ = registryEntry(source)->singleBytePart;
            sourceWasDoubleByte_ = true;
            copyMode_ = source_ == target_;
        }
        if (copyMode_) return kConverted;
        table_ = cache_.find(source_, target_);
    }
    if (!table_ || !table_->isLoaded()) return unsupported();
    return kConverted;
}

int TableConverter::convert(const ConversionBuffers& io, std::uint32_t* errorCount,
                            std::uint32_t* firstErrorPosition, std::uint32_t* convertedLength) {
    const bool countErrors = errorCount && firstErrorPosition && convertedLength;
    ErrorTally errors;
    std::uint32_t length = 0;
    int code;
    if (copyMode_) {
        if (io.targetSize < io.sourceLength) {
            code = kBufferTooSmall;
        } else {
            if (io.sourceLength > 0) std::memcpy(io.target, io.source, io.sourceLength);
            length = static_cast<std::uint32_t>(io.sourceLength);
            code = kConverted;
        }
    } else if (!table_) {
        logEngineMessage("Conversion table not found.");
        code = kNoTableSetUp;
    } else {
        code = runRoutine(io, countErrors, errors, length);
    }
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
    const CodePage from = reverse_ ? table_->target() : table_->source();
    const CodePage to = reverse_ ? table_->source() : table_->target();
    const Bytes data = table_->data();
    RoutineResult result;

    if (isSingleByte(from) && (isSingleByte(to) || isUcs2(to))) {
        const auto view = viewSingleByteTable(data, isUcs2(to) ? 2 : 1);
        if (!view) return corrupted();
        if (isSingleByte(to)) {
            result = convertByteMap(*view, io, sourceWasDoubleByte_, errors);
            if (sourceWasDoubleByte_ && errors.any())
                logEngineMessage("Converted " + std::to_string(io.sourceLength) + "bytes, " +
                                 std::to_string(errors.count) + " errors found beginning at offset " +
                                 std::to_string(errors.firstPosition) + ".");
        } else {
            result = convertByteToTwoByte(*view, io, errors);
        }
    } else if (isUcs2(from) && isSingleByte(to)) {
        const auto view = viewSingleByteTable(data, 2);
        if (!view) return corrupted();
        result = convertTwoByteToByte(*view, io, errors);
    } else if (!isSingleByte(from) && !isSingleByte(to)) {
        const CodePageFamily fromFamily = registryEntry(from)->family;
        const CodePageFamily toFamily = registryEntry(to)->family;
        if (fromFamily == CodePageFamily::Workstation && toFamily == CodePageFamily::Workstation)
            return unsupported();
        DoubleByteShape shape;
        shape.singleWidth = toFamily == CodePageFamily::Ucs2 || fromFamily == CodePageFamily::Ucs2 ? 2 : 1;
        shape.ucs2Source = fromFamily == CodePageFamily::Ucs2;
        shape.passUnchanged = shape.ucs2Source && toFamily == CodePageFamily::Ucs2;
        const auto view = viewDoubleByteTable(data, shape);
        if (!view) return corrupted();
        const DoubleByteCall call{*view, io, countErrors, errors};
        const bool toUcs2 = toFamily == CodePageFamily::Ucs2;
        switch (fromFamily) {
            case CodePageFamily::Workstation: result = convertWorkstationMixed(call, toUcs2); break;
            case CodePageFamily::Ebcdic: result = convertEbcdicMixed(call, toUcs2); break;
            case CodePageFamily::Ucs2:
                result = toUcs2 ? convertUcs2ToUcs2(call)
                                : convertUcs2ToDoubleByte(call, toFamily == CodePageFamily::Ebcdic);
                break;
        }
    } else {
        return unsupported();
    }
    length = result.convertedLength;
    return result.code;
}

}  // namespace hlx::xlate
