#include "convert/field_conversion.h"

#include <cstring>
#include <string>
#include <string_view>

#include "base/error_log.h"
#include "base/message_numbers.h"

namespace hlx {
namespace {

constexpr char kShiftOut = 0x0E;
constexpr char kShiftIn = 0x0F;

}  // namespace

FieldOutcome convertBlankPaddedField(CcsidConverter& converter, char* field, std::size_t fieldLength,
                            uint32_t fromCodePage, uint32_t toCodePage, char pad) {
    if (fieldLength == 0) return FieldOutcome::kConverted;
    const std::size_t textLength = strnlen(field, fieldLength);
    if (textLength == 0) return FieldOutcome::kConverted;
    const std::string_view result = converter.convert({field, textLength}, fromCodePage, toCodePage);
    std::size_t length = result.size();
    if (length > fieldLength) {
        while (length > 0 && result[length - 1] == pad) --length;
        if (length > fieldLength) return FieldOutcome::kTooLong;
    }
    std::memmove(field, result.data(), length);  // equal code pages give the field itself
    std::memset(field + length, pad, fieldLength - length);
    return FieldOutcome::kConverted;
}

FieldOutcome convertStringInPlace(CcsidConverter& converter, char* buffer, std::size_t bufferSize,
                         uint32_t fromCodePage, uint32_t toCodePage) {
    const std::size_t textLength = strnlen(buffer, bufferSize);
    if (textLength == bufferSize) return FieldOutcome::kTooLong;
    const std::string_view result = converter.convert({buffer, textLength}, fromCodePage, toCodePage);
    if (result.size() + 1 > bufferSize) return FieldOutcome::kTooLong;
    std::memmove(buffer, result.data(), result.size());
    buffer[result.size()] = '\0';
    return FieldOutcome::kConverted;
}

FieldOutcome convertStringCounted(CcsidConverter& converter, char* buffer, std::size_t bufferSize,
                         std::size_t& resultLength, uint32_t fromCodePage, uint32_t toCodePage) {
    const std::size_t textLength = strnlen(buffer, bufferSize);
    if (textLength == bufferSize) {
        resultLength = bufferSize;
        return FieldOutcome::kTooLong;
    }
    const std::string_view result = converter.convert({buffer, textLength}, fromCodePage, toCodePage);
    resultLength = result.size();
    if (result.size() + 1 > bufferSize) return FieldOutcome::kTooLong;
    std::memmove(buffer, result.data(), result.size());
    return FieldOutcome::kConverted;
}

FieldOutcome pureDbcsToEbcdic(CcsidConverter& converter, char* buffer, std::size_t length, uint32_t ccsid) {
    const std::string_view result =
        converter.convert({buffer, length}, converter.workstationCodePage(), ccsid);
    if (result.size() == length + 2 && result.front() == kShiftOut && result.back() == kShiftIn) {
        std::memmove(buffer, result.data() + 1, length);
        return FieldOutcome::kConverted;
    }
    if (length == 0 && result.empty()) return FieldOutcome::kConverted;
    diag::errorLog().logMessage(msg::kNotPureDbcsToEbcdic);
    return FieldOutcome::kNotPureDbcs;
}

FieldOutcome pureDbcsFromEbcdic(CcsidConverter& converter, char* buffer, std::size_t length, uint32_t ccsid) {
    // The framed copy keeps its capacity from call to call.
    static auto* framed = new std::string();
    framed->assign(1, kShiftOut);
    framed->append(buffer, length);
    framed->push_back(kShiftIn);
    const std::string_view result = converter.convert(*framed, ccsid, converter.workstationCodePage());
    if (result.size() == length) {
        std::memmove(buffer, result.data(), length);
        return FieldOutcome::kConverted;
    }
    diag::errorLog().logMessage(msg::kNotPureDbcsFromEbcdic);
    return FieldOutcome::kNotPureDbcs;
}

}  // namespace hlx
