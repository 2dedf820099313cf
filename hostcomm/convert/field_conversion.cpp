#include "convert/field_conversion.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "base/error_log.h"
#include "base/message_numbers.h"
#include "base/thread_object.h"
#include "convert/code_page_rules.h"

namespace hlx {
namespace {

// A field between shift-out and shift-in, as the calling thread frames it.
struct FramedCopy {
    std::string text;
};

constexpr char kShiftOut = 0x0E;
constexpr char kShiftIn = 0x0F;

// The bytes of the text in `buffer` before its first NUL unit of `width`
// bytes, looking at most at `limit` bytes (whole units); `limit` rounded down
// to whole units when there is none.
std::size_t textLength(const char* buffer, std::size_t limit, std::size_t width) {
    if (width == 1) {
        if (limit > 32) return strnlen(buffer, limit);
        // A record field: eight bytes at a time, no call.
        std::size_t k = 0;
        for (; k + 8 <= limit; k += 8) {
            std::uint64_t word;
            std::memcpy(&word, buffer + k, 8);
            if (((word - 0x0101010101010101ULL) & ~word & 0x8080808080808080ULL) != 0) break;
        }
        while (k < limit && buffer[k] != 0) ++k;
        return k;
    }
    std::size_t k = 0;
    for (; k + 2 <= limit; k += 2)
        if (buffer[k] == 0 && buffer[k + 1] == 0) return k;
    return k;
}

// Whether a NUL unit follows the text found by textLength.
bool terminated(const char* buffer, std::size_t size, std::size_t width, std::size_t length) {
    return length + width <= size && std::memcmp(buffer + length, "\0\0", width) == 0;
}

// Writes `count` bytes of the repeated pad at `out`.
void fillWithPad(char* out, std::size_t count, const std::string& pad) {
    if (pad.size() == 1) {
        if (count > 32) {
            std::memset(out, pad[0], count);
            return;
        }
        for (std::size_t k = 0; k < count; ++k) out[k] = pad[0];  // a field: no call
        return;
    }
    for (std::size_t k = 0; k < count; ++k) out[k] = pad[k % pad.size()];
}

// memcpy for a field's few bytes without the call.
void copyBytes(char* to, const char* from, std::size_t count) {
    if (count > 32) {
        std::memcpy(to, from, count);
        return;
    }
    for (std::size_t k = 0; k < count; ++k) to[k] = from[k];
}

}  // namespace

FieldOutcome convertBlankPaddedField(CcsidConverter& converter, char* field, std::size_t fieldLength,
                                     uint32_t fromCodePage, uint32_t toCodePage) {
    if (fieldLength == 0) return FieldOutcome::kConverted;
    const std::size_t fromWidth = unitWidth(fromCodePage);
    if (fieldLength % 2 != 0 && (fromWidth == 2 || unitWidth(toCodePage) == 2)) return FieldOutcome::kOddLength;
    const std::size_t length = textLength(field, fieldLength, fromWidth);
    if (length == 0) return FieldOutcome::kConverted;
    const std::string_view result = converter.convert({field, length}, fromCodePage, toCodePage);
    const std::string& pad = converter.blankIn(toCodePage);
    std::size_t kept = result.size();
    if (kept > fieldLength) {
        // Trailing blanks give way, whole ones only; characters never do.
        while (kept > fieldLength && kept >= pad.size() && result.compare(kept - pad.size(), pad.size(), pad) == 0)
            kept -= pad.size();
        if (kept > fieldLength) return FieldOutcome::kTooLong;
    }
    // The result lies in the work buffer, or (equal code pages) is the field itself.
    if (result.data() != field) copyBytes(field, result.data(), kept);
    fillWithPad(field + kept, fieldLength - kept, pad);
    return FieldOutcome::kConverted;
}

FieldOutcome convertStringInPlace(CcsidConverter& converter, char* buffer, std::size_t bufferSize,
                                  uint32_t fromCodePage, uint32_t toCodePage) {
    const std::size_t fromWidth = unitWidth(fromCodePage);
    const std::size_t length = textLength(buffer, bufferSize, fromWidth);
    if (!terminated(buffer, bufferSize, fromWidth, length)) return FieldOutcome::kTooLong;
    const std::string_view result = converter.convert({buffer, length}, fromCodePage, toCodePage);
    const std::size_t toWidth = unitWidth(toCodePage);
    if (result.size() + toWidth > bufferSize) return FieldOutcome::kTooLong;
    std::memmove(buffer, result.data(), result.size());
    std::memset(buffer + result.size(), 0, toWidth);
    return FieldOutcome::kConverted;
}

FieldOutcome convertStringCounted(CcsidConverter& converter, char* buffer, std::size_t bufferSize,
                                  std::size_t& resultLength, uint32_t fromCodePage, uint32_t toCodePage) {
    resultLength = 0;
    const std::size_t fromWidth = unitWidth(fromCodePage);
    const std::size_t length = textLength(buffer, bufferSize, fromWidth);
    if (!terminated(buffer, bufferSize, fromWidth, length)) {
        resultLength = bufferSize;
        return FieldOutcome::kTooLong;
    }
    const std::string_view result = converter.convert({buffer, length}, fromCodePage, toCodePage);
    resultLength = result.size();
    if (result.size() + unitWidth(toCodePage) > bufferSize) return FieldOutcome::kTooLong;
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
    // The framed copy of the thread keeps its capacity from call to call.
    std::string& framed = threadObject<FramedCopy>().text;
    framed.assign(1, kShiftOut);
    framed.append(buffer, length);
    framed.push_back(kShiftIn);
    const std::string_view result = converter.convert(framed, ccsid, converter.workstationCodePage());
    if (result.size() == length) {
        std::memmove(buffer, result.data(), length);
        return FieldOutcome::kConverted;
    }
    diag::errorLog().logMessage(msg::kNotPureDbcsFromEbcdic);
    return FieldOutcome::kNotPureDbcs;
}

}  // namespace hlx
