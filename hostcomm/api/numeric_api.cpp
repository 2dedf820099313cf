// Exported decimal sign and byte-order functions.
#include <algorithm>
#include <array>
#include <cstring>

#include "api/api_guard.h"
#include "hlx4wvc9_cpp.h"
#include "convert/decimal_signs.h"
#include "hlx4wvc9.h"

using namespace hlx;

namespace {

// Only an invalid sign zone has its own code. Other failures, such as a conversion service that
// cannot be created, end as WVCR_DECIMAL_FAILED.
const api::GuardPolicy& decimalPolicy() {
    static const api::GuardPolicy policy{
        {api::catches<DdmInvalidSignZone>(WVCR_DECIMAL_INVALID_SIGN)}, WVCR_DECIMAL_FAILED, WVCR_DECIMAL_FAILED};
    return policy;
}

// Runs a sign conversion on a caller's field. The conversion service is
// obtained first, as every decimal function does: its first use creates it.
template <typename Conversion>
int convertDecimalField(const char* signature, char* field, int fieldLength, Conversion conversion) {
    return api::guardedCall(signature, decimalPolicy(), [&] {
        // A null field is accepted only with length 0. The negative test also protects the cast to
        // std::size_t below.
        if (fieldLength < 0 || (!field && fieldLength > 0))
            HLX_RAISE(WvccException("Invalid decimal field passed to a sign conversion.", 0));
        // Called for its effect, with the reference ignored. If it throws, the field has not been
        // touched yet; it runs for a field of length 0 too.
        DdmGlobal::ccsidConverter();
        conversion(reinterpret_cast<unsigned char*>(field), static_cast<std::size_t>(fieldLength));
        return HLX4WVC9_OK;
    });
}

template <std::size_t N>
int reverseBytes(const char* signature, const void* source, void* target) {
    return api::guardedCall(signature, decimalPolicy(), [&] {
        if (!source || !target) HLX_RAISE(WvccException("No value passed to a byte swap.", 0));
        // A byte swap needs nothing from the service, yet fails with it: when it cannot be
        // created, the target stays unwritten.
        DdmGlobal::ccsidConverter();
        std::array<unsigned char, N> bytes;
        // The bytes pass through a local array, so the value is complete before the target is
        // written. memcpy also accepts addresses that are not aligned for a float or double.
        std::memcpy(bytes.data(), source, N);  // source and target may be one place
        std::reverse(bytes.begin(), bytes.end());
        std::memcpy(target, bytes.data(), N);
        return HLX4WVC9_OK;
    });
}

// Works on a copy of the bytes, which avoids shifting signed values. It gives the same result on
// hosts of either byte order: 0x01020304 becomes 0x04030201.
template <typename T>
T swapBytes(T value) {
    std::array<unsigned char, sizeof(T)> bytes;
    std::memcpy(bytes.data(), &value, sizeof(T));
    std::reverse(bytes.begin(), bytes.end());
    std::memcpy(&value, bytes.data(), sizeof(T));
    return value;
}

}  // namespace

extern "C" {

HLX4WVC9_API int WVCR_To_Zoned_Ascii(char* field, int fieldLength) {
    // The conversion is passed as a function, so the four decimal functions share the same checks
    // and codes and differ only in this argument and the signature.
    return convertDecimalField("WVCR_To_Zoned_Ascii(char*,int)", field, fieldLength, zonedToWorkstation);
}

HLX4WVC9_API int WVCR_To_Zoned_Ebcdic(char* field, int fieldLength) {
    return convertDecimalField("WVCR_To_Zoned_Ebcdic(char*,int)", field, fieldLength, zonedToHost);
}

HLX4WVC9_API int WVCR_To_Packed_Ascii(char* field, int fieldLength) {
    return convertDecimalField("WVCR_To_Packed_Ascii(char*,int)", field, fieldLength, packedToWorkstation);
}

HLX4WVC9_API int WVCR_To_Packed_Ebcdic(char* field, int fieldLength) {
    return convertDecimalField("WVCR_To_Packed_Ebcdic(char*,int)", field, fieldLength, packedToHost);
}

HLX4WVC9_API int32_t WVCR_Swap_S4_Bytes(int32_t value) {
    // Neither checks an argument nor obtains the conversion service. The fallback 0 is also the
    // ordinary result of swapping 0.
    return api::guardedValue<int32_t>("WVCR_Swap_S4_Bytes(S4)", 0, [&] { return swapBytes(value); });
}

HLX4WVC9_API uint32_t WVCR_Swap_U4_Bytes(uint32_t value) {
    return api::guardedValue<uint32_t>("WVCR_Swap_U4_Bytes(U4)", 0, [&] { return swapBytes(value); });
}

HLX4WVC9_API int16_t WVCR_Swap_S2_Bytes(int16_t value) {
    // The sign bit moves with its byte: 1 becomes 256, and 128 becomes -32768.
    return api::guardedValue<int16_t>("WVCR_Swap_S2_Bytes(S2)", 0, [&] { return swapBytes(value); });
}

HLX4WVC9_API uint16_t WVCR_Swap_U2_Bytes(uint16_t value) {
    return api::guardedValue<uint16_t>("WVCR_Swap_U2_Bytes(U2)", 0, [&] { return swapBytes(value); });
}

// Takes addresses instead of a float value, so the reversed pattern is never loaded as a
// floating-point number here; such a load can alter a pattern that happens to be a signalling NaN.
HLX4WVC9_API int WVCR_Swap_Float4_Bytes(const void* source, void* target) {
    return reverseBytes<4>("WVCR_Swap_Float4_Bytes(void*,void*)", source, target);
}

HLX4WVC9_API int WVCR_Swap_Float8_Bytes(const void* source, void* target) {
    return reverseBytes<8>("WVCR_Swap_Float8_Bytes(void*,void*)", source, target);
}

}  // extern "C"
