// libTKXNL.so: the host-access NLS library's code page conversion, done with
// ICU. Characters without a mapping are replaced by the target's substitution
// character and counted; the count and the source offset of the first one are
// reported with return code 6.
#include <unicode/ucnv.h>
#include <unicode/ucnv_err.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "icu_converter_cache.h"
#include "platform/environment.h"
#include "tkxnl.h"

namespace {

// What the counting callbacks see of one conversion.
struct ErrorCounter {
    const char* source = nullptr;       // start of the caller's bytes
    const UChar* pivot = nullptr;       // start of the UTF-16 text
    // Null during the first step, which finds its offsets in the caller's bytes directly; set once
    // the pivot is filled.
    const int32_t* pivotOffsets = nullptr;  // source offset of each UTF-16 unit
    int32_t pivotLength = 0;
    uint32_t count = 0;
    uint32_t firstPosition = 0;

    void record(long sourcePosition) {
        if (count++ == 0) firstPosition = sourcePosition > 0 ? static_cast<uint32_t>(sourcePosition) : 0;
    }
};

// ICU also calls the callbacks for events such as UCNV_RESET. The next converterFor() resets a
// converter whose context still points at the finished call's counter, so the counter may be
// touched for these three reasons only.
bool isConversionError(UConverterCallbackReason reason) {
    return reason == UCNV_UNASSIGNED || reason == UCNV_ILLEGAL || reason == UCNV_IRREGULAR;
}

void U_CALLCONV countToUnicodeError(const void* context, UConverterToUnicodeArgs* args,
                                    const char* codeUnits, int32_t length,
                                    UConverterCallbackReason reason, UErrorCode* status) {
    if (isConversionError(reason)) {
        auto* counter = static_cast<ErrorCounter*>(const_cast<void*>(context));
        // ICU has already moved args->source past the bad bytes, so their length is taken off: one
        // bad byte at offset 5 gives 6 - 1 = 5.
        counter->record(static_cast<long>(args->source - counter->source) - length);
    }
    // With a null context this writes the substitute and clears the error, so ICU goes on with the
    // text.
    UCNV_TO_U_CALLBACK_SUBSTITUTE(nullptr, args, codeUnits, length, reason, status);
}

void U_CALLCONV countFromUnicodeError(const void* context, UConverterFromUnicodeArgs* args,
                                      const UChar* codeUnits, int32_t length, UChar32 codePoint,
                                      UConverterCallbackReason reason, UErrorCode* status) {
    if (isConversionError(reason)) {
        auto* counter = static_cast<ErrorCounter*>(const_cast<void*>(context));
        // Here the distance is in UTF-16 units, and pivotOffsets turns it into a source offset.
        // For 41 88 B1 in code page 943 the offsets are 0 and 1, so a failure of the second
        // character, unit 2 - 1 = 1, is reported at byte 1.
        const long unit = static_cast<long>(args->source - counter->pivot) - length;
        long position = 0;
        if (unit >= 0 && unit < counter->pivotLength) position = counter->pivotOffsets[unit];
        counter->record(position);
    }
    UCNV_FROM_U_CALLBACK_SUBSTITUTE(nullptr, args, codeUnits, length, codePoint, reason, status);
}

int32_t fail(TkxErrHandle handle, int32_t code, const std::string& text) {
    tkxSV_SetErrText(handle, text.c_str());
    return code;
}

int32_t convert(uint32_t fromCodePage, uint32_t toCodePage, uint32_t sourceLength,
                uint32_t targetSize, const char* source, char* target, uint32_t* errorCount,
                uint32_t* firstErrorPosition, uint32_t* convertedLength, TkxErrHandle handle) {
    // A null pointer passes when its size is 0. The outputs are cleared only after this check, so
    // a failure here leaves them untouched.
    if ((!source && sourceLength > 0) || (!target && targetSize > 0) || !errorCount ||
        !firstErrorPosition || !convertedLength)
        return fail(handle, kTkxInvalidArgument, "TKXNL: an argument of the conversion is not valid.");
    *errorCount = 0;
    *firstErrorPosition = 0;
    *convertedLength = 0;
    // Comes before the code pages are looked up: empty input succeeds even for an unsupported
    // pair.
    if (sourceLength == 0) return kTkxOk;

    // Held until return, because the shared converters carry this call's callbacks and a pointer
    // to its local counter.
    std::lock_guard<std::mutex> lock(tkx::convertersLock());
    UConverter* from = tkx::converterFor(fromCodePage);
    UConverter* to = tkx::converterFor(toCodePage);
    if (!from || !to) {
        return fail(handle, kTkxUnsupportedConversion,
                    "TKXNL: the conversion from code page " + std::to_string(fromCodePage) + " to " +
                        std::to_string(toCodePage) + " is not supported.");
    }

    // Two steps through UTF-16 so that an error in either step can be traced
    // back to its source offset. One byte gives at most two UTF-16 units.
    const std::size_t pivotCapacity = 2 * static_cast<std::size_t>(sourceLength) + 2;
    std::vector<UChar> pivot(pivotCapacity);
    std::vector<int32_t> pivotOffsets(pivotCapacity);
    ErrorCounter counter;
    counter.source = source;
    // The pivot must not be resized from here on, as the counter keeps its address.
    counter.pivot = pivot.data();

    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(from, countToUnicodeError, &counter, nullptr, nullptr, &status);
    ucnv_setFromUCallBack(to, countFromUnicodeError, &counter, nullptr, nullptr, &status);
    UChar* pivotEnd = pivot.data();
    const char* sourceNext = source;
    // The true flag marks the end of the source, so a lone lead byte at the end goes to the
    // callback as an error instead of waiting in the converter for more input.
    ucnv_toUnicode(from, &pivotEnd, pivot.data() + pivot.size(), &sourceNext, source + sourceLength,
                   pivotOffsets.data(), true, &status);
    // Substituted characters do not end up here, since the callback clears their error. The three
    // outputs are still 0 on this path.
    if (U_FAILURE(status)) {
        return fail(handle, kTkxConversionErrors,
                    std::string("TKXNL: the source could not be read: ") + u_errorName(status) + ".");
    }
    counter.pivotOffsets = pivotOffsets.data();
    counter.pivotLength = static_cast<int32_t>(pivotEnd - pivot.data());

    char* targetNext = target;
    const UChar* pivotNext = pivot.data();
    // The end flag also makes ICU return to single-byte mode: 9F B7 from 943 to 930 gives 0E 51 D2
    // 0F, and without the flag the last 0F would be missing.
    ucnv_fromUnicode(to, &targetNext, target + targetSize, &pivotNext, pivotEnd, nullptr, true,
                     &status);
    *convertedLength = static_cast<uint32_t>(targetNext - target);
    *errorCount = counter.count;
    *firstErrorPosition = counter.firstPosition;
    // Tested before U_FAILURE, which is true for an overflow too. The outputs then describe the
    // part that fitted, and this code wins over any substitutions counted so far.
    if (status == U_BUFFER_OVERFLOW_ERROR) {
        return fail(handle, kTkxTargetTooSmall,
                    "TKXNL: the target area of " + std::to_string(targetSize) +
                        " bytes is too small for the converted text.");
    }
    if (U_FAILURE(status)) {
        return fail(handle, kTkxConversionErrors,
                    std::string("TKXNL: the conversion failed: ") + u_errorName(status) + ".");
    }
    // The target holds the whole converted text here, unlike the failures above that share this
    // code.
    if (counter.count > 0) {
        return fail(handle, kTkxConversionErrors,
                    "TKXNL: " + std::to_string(counter.count) +
                        " characters could not be converted, the first at offset " +
                        std::to_string(counter.firstPosition) + ".");
    }
    return kTkxOk;
}

}  // namespace

extern "C" {

TKX_API int32_t tkxNL_ConvertCodePages(uint32_t fromCodePage, uint32_t toCodePage,
                                       uint32_t sourceLength, uint32_t targetSize,
                                       const char* source, char* target, uint32_t* errorCount,
                                       uint32_t* firstErrorPosition, uint32_t* convertedLength,
                                       TkxErrHandle errorHandle) {
    // No exception may cross the C interface; the vectors and message strings can throw, and
    // unwinding releases the converter lock.
    try {
        return convert(fromCodePage, toCodePage, sourceLength, targetSize, source, target,
                       errorCount, firstErrorPosition, convertedLength, errorHandle);
    } catch (...) {
        return fail(errorHandle, kTkxInvalidArgument, "TKXNL: the conversion ran out of memory.");
    }
}

// The workstation's ANSI code page: $HLX_ANSI_CODEPAGE, else 1252. A value
// that is not a code page number is an error.
TKX_API int32_t tkxNL_GetANSICodePage(uint32_t* codePage, TkxErrHandle errorHandle) {
    if (!codePage) return fail(errorHandle, kTkxInvalidArgument, "TKXNL: no output for the code page.");
    try {
        const auto value = hlx::platform::getEnv("HLX_ANSI_CODEPAGE");
        if (!value || value->empty()) {
            *codePage = 1252;
            return kTkxOk;
        }
        char* end = nullptr;
        const long number = std::strtol(value->c_str(), &end, 10);
        // The whole value must be a number from 1 to 65535: "932" passes, while "932x", "0" and
        // "70000" fail. A number too big for long is clamped by strtol and fails the range test.
        // Whether ICU has a converter for it is not checked.
        if (end == value->c_str() || *end != '\0' || number <= 0 || number > 65535) {
            return fail(errorHandle, kTkxInvalidArgument,
                        "TKXNL: HLX_ANSI_CODEPAGE \"" + *value + "\" is not a code page number.");
        }
        *codePage = static_cast<uint32_t>(number);
        return kTkxOk;
    } catch (...) {
        return fail(errorHandle, kTkxInvalidArgument, "TKXNL: the ANSI code page is not available.");
    }
}

}  // extern "C"
