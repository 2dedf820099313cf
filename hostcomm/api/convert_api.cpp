// Exported character conversion functions.
#include <algorithm>
#include <climits>
#include <cstddef>

#include "api/api_guard.h"
#include "convert/ccsid_converter.h"
#include "convert/field_conversion.h"
#include "hlx4wvc9_cpp.h"

using namespace hlx;

namespace {

// Only two exception types get a return code of their own; the other two entries of the policy are
// both WVCR_CONVERT_FAILED. The object is built on the first call and then shared by the
// conversion functions below.
const api::GuardPolicy& conversionPolicy() {
    static const api::GuardPolicy policy{
        {api::catches<DdmUnsupportedCcsid>(WVCR_CONVERT_UNSUPPORTED),
         api::catches<DdmTranslationFailure>(WVCR_CONVERT_NOT_CONVERTED)},
        WVCR_CONVERT_FAILED,
        WVCR_CONVERT_FAILED};
    return policy;
}

// The return code of what a field conversion did.
int codeOf(FieldOutcome outcome) {
    switch (outcome) {
        case FieldOutcome::kConverted: return HLX4WVC9_OK;
        case FieldOutcome::kTooLong: return WVCR_CONVERT_TOO_LONG;
        case FieldOutcome::kNotPureDbcs: return WVCR_CONVERT_NOT_PURE_DBCS;
        case FieldOutcome::kOddLength: return WVCR_CONVERT_ODD_LENGTH;
    }
    // Reached only when the value is none of the four enumerators. The switch has no default, so a
    // compiler that checks enum switches can point out an enumerator added later.
    return WVCR_CONVERT_FAILED;
}

// `what` names the argument in the text: "field length" gives "Invalid field length passed to a
// conversion function."
[[noreturn, gnu::cold, gnu::noinline]] void raiseInvalidLength(const char* what) {
    HLX_RAISE(WvccException(std::string("Invalid ") + what + " passed to a conversion function.", 0));
}

// A caller's buffer and its length: a buffer is required unless the length is
// 0, and no length is negative. (Every field goes through here: the raise is
// kept out of the way.)
inline std::size_t checkedLength(const void* buffer, int length, const char* what) {
    // A null buffer with length 0 passes; a null buffer with length 5, or a buffer with length -1,
    // raises. The test must precede the cast, which would turn -1 into a huge size.
    if (length < 0 || (!buffer && length > 0)) raiseInvalidLength(what);
    return static_cast<std::size_t>(length);
}

// Needed beside checkedLength, which lets a null pointer through when the length is 0.
void requirePointer(const void* pointer, const char* what) {
    if (!pointer)
        HLX_RAISE(WvccException(std::string("No ") + what + " passed to a conversion function.", 0));
}

}  // namespace

extern "C" {

// Converts from the workstation code page to the given CCSID, in the caller's buffer. The
// converter supplies the source side, so the caller names only the target.
HLX4WVC9_API int WVCR_Convert_BPString_To_Ccsid(char* buffer, int fieldLength, U2 ccsid) {
    return api::guardedCall("WVCR_Convert_BPString_To_Ccsid(char*,int,U2)", conversionPolicy(), [&] {
        const std::size_t length = checkedLength(buffer, fieldLength, "field length");
        // Returns before the converter is requested, so an empty field succeeds even where no
        // conversion library can be loaded, and its buffer may be null.
        if (length == 0) return HLX4WVC9_OK;
        auto& converter = DdmGlobal::ccsidConverter();
        return codeOf(convertBlankPaddedField(converter, buffer, length, converter.workstationCodePage(), ccsid));
    });
}

// The same steps as WVCR_Convert_BPString_To_Ccsid, with the source and target arguments
// exchanged: here the CCSID describes what the buffer holds on entry.
HLX4WVC9_API int WVCR_Convert_BPString_From_Ccsid(char* buffer, int fieldLength, U2 ccsid) {
    return api::guardedCall("WVCR_Convert_BPString_From_Ccsid(char*,int,U2)", conversionPolicy(), [&] {
        const std::size_t length = checkedLength(buffer, fieldLength, "field length");
        if (length == 0) return HLX4WVC9_OK;
        auto& converter = DdmGlobal::ccsidConverter();
        return codeOf(convertBlankPaddedField(converter, buffer, length, ccsid, converter.workstationCodePage()));
    });
}

HLX4WVC9_API int WVCR_Convert_String_To_Ccsid(char* buffer, int bufferSize, U2 ccsid) {
    return api::guardedCall("WVCR_Convert_String_To_Ccsid(char*,int,U2)", conversionPolicy(), [&] {
        // A null buffer fails here even with size 0, unlike in the blank-padded functions. There
        // is no early return for size 0 either: convertStringInPlace decides what comes of it.
        requirePointer(buffer, "buffer");
        const std::size_t size = checkedLength(buffer, bufferSize, "buffer size");
        auto& converter = DdmGlobal::ccsidConverter();
        return codeOf(convertStringInPlace(converter, buffer, size, converter.workstationCodePage(), ccsid));
    });
}

HLX4WVC9_API int WVCR_Convert_String_From_Ccsid(char* buffer, int bufferSize, U2 ccsid) {
    return api::guardedCall("WVCR_Convert_String_From_Ccsid(char*,int,U2)", conversionPolicy(), [&] {
        requirePointer(buffer, "buffer");
        const std::size_t size = checkedLength(buffer, bufferSize, "buffer size");
        auto& converter = DdmGlobal::ccsidConverter();
        // CCSID first, workstation code page second: the order of these two arguments alone sets
        // the direction.
        return codeOf(convertStringInPlace(converter, buffer, size, ccsid, converter.workstationCodePage()));
    });
}

HLX4WVC9_API int WVCR_Convert_String_From_Ccsid_To_Ccsid(char* buffer, int bufferSize,
                                                         int* resultLength, U2 sourceCcsid,
                                                         U2 targetCcsid) {
    return api::guardedCall(
        "WVCR_Convert_String_From_Ccsid_To_Ccsid(char*,int,int*,U2,U2)", conversionPolicy(), [&] {
            requirePointer(buffer, "buffer");
            // Both pointers are checked before the first store. A missing buffer therefore leaves
            // *resultLength as it was, while a negative buffer size, found later, leaves it 0.
            requirePointer(resultLength, "result length");
            *resultLength = 0;  // what a failed conversion leaves
            const std::size_t size = checkedLength(buffer, bufferSize, "buffer size");
            std::size_t length = 0;
            const FieldOutcome outcome = convertStringCounted(DdmGlobal::ccsidConverter(), buffer, size, length,
                                                sourceCcsid, targetCcsid);
            // A result longer than an int holds fits no buffer: stored as INT_MAX.
            *resultLength = static_cast<int>(std::min<std::size_t>(length, INT_MAX));
            // The outcome is turned into a code only after the length is stored, so the caller
            // gets the counted length with whichever code results.
            return codeOf(outcome);
        });
}

HLX4WVC9_API int WVCR_Ascii_Pure_DBCS_To_Ebcdic_Ccsid(char* buffer, int length, U2 ccsid) {
    return api::guardedCall("WVCR_Ascii_Pure_DBCS_To_Ebcdic_Ccsid(char*,int,U2)", conversionPolicy(), [&] {
        const std::size_t size = checkedLength(buffer, length, "length");
        // No early return for length 0: an empty field still obtains the converter and can fail if
        // that cannot be created.
        return codeOf(pureDbcsToEbcdic(DdmGlobal::ccsidConverter(), buffer, size, ccsid));
    });
}

HLX4WVC9_API int WVCR_Ascii_Pure_DBCS_From_Ebcdic_Ccsid(char* buffer, int length, U2 ccsid) {
    return api::guardedCall("WVCR_Ascii_Pure_DBCS_From_Ebcdic_Ccsid(char*,int,U2)", conversionPolicy(), [&] {
        const std::size_t size = checkedLength(buffer, length, "length");
        return codeOf(pureDbcsFromEbcdic(DdmGlobal::ccsidConverter(), buffer, size, ccsid));
    });
}

HLX4WVC9_API int WVCR_Get_Workstation_Ccsid(U2* ccsid) {
    return api::guardedCall("WVCR_Get_Workstation_Ccsid(U2*)", conversionPolicy(), [&] {
        requirePointer(ccsid, "CCSID output");
        *ccsid = DdmGlobal::ccsidConverter().workstationCcsid();
        return HLX4WVC9_OK;
    });
}

}  // extern "C"
