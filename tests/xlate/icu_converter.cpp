/*
 * Converts bytes and text with ICU, giving the tests results to compare the engine's with. One
 * converter handle serves both directions and both modes, and ICU keeps the callback last set on
 * it, so each conversion installs its own first and the calls can come in any order. When ICU
 * fails, the substituting pair returns an empty result and the exact pair returns no value.
 */
#include "icu_converter.h"

namespace hlx::test {

// A name ICU cannot open leaves the handle null, which is what ok() reports.
IcuConverter::IcuConverter(const char* name) {
    UErrorCode status = U_ZERO_ERROR;
    converter_ = ucnv_open(name, &status);
    if (U_FAILURE(status) && converter_) {
        ucnv_close(converter_);
        converter_ = nullptr;
    }
}

IcuConverter::~IcuConverter() {
    if (converter_) ucnv_close(converter_);
}

std::u16string IcuConverter::decode(const ByteString& bytes) {
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter_, UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &status);
    // Room for two units a byte plus four, so 6 for a single byte. A buffer too small would be an
    // ICU error and end as an empty text.
    std::u16string text(bytes.size() * 2 + 4, u'\0');
    const int32_t n = ucnv_toUChars(converter_, reinterpret_cast<UChar*>(text.data()), static_cast<int32_t>(text.size()),
                                    reinterpret_cast<const char*>(bytes.data()), static_cast<int32_t>(bytes.size()), &status);
    text.resize(U_SUCCESS(status) ? static_cast<std::size_t>(n) : 0);
    return text;
}

ByteString IcuConverter::encode(const std::u16string& text) {
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(converter_, UCNV_FROM_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &status);
    // A lone double-byte character in a mixed EBCDIC page takes four bytes: shift-out, the pair,
    // shift-in.
    ByteString bytes(text.size() * 4 + 8);
    const int32_t n = ucnv_fromUChars(converter_, reinterpret_cast<char*>(bytes.data()), static_cast<int32_t>(bytes.size()),
                                      reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), &status);
    bytes.resize(U_SUCCESS(status) ? static_cast<std::size_t>(n) : 0);
    return bytes;
}

std::optional<std::u16string> IcuConverter::decodeExact(const ByteString& bytes) {
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter_, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    std::u16string text(bytes.size() * 2 + 4, u'\0');
    const int32_t n = ucnv_toUChars(converter_, reinterpret_cast<UChar*>(text.data()), static_cast<int32_t>(text.size()),
                                    reinterpret_cast<const char*>(bytes.data()), static_cast<int32_t>(bytes.size()), &status);
    // With the stop callback an unmapped character is a failure, and so is a lead byte with no
    // trail byte after it.
    if (U_FAILURE(status)) return std::nullopt;
    text.resize(static_cast<std::size_t>(n));
    return text;
}

std::optional<ByteString> IcuConverter::encodeExact(const std::u16string& text) {
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(converter_, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    ByteString bytes(text.size() * 4 + 8);
    const int32_t n = ucnv_fromUChars(converter_, reinterpret_cast<char*>(bytes.data()), static_cast<int32_t>(bytes.size()),
                                      reinterpret_cast<const UChar*>(text.data()), static_cast<int32_t>(text.size()), &status);
    if (U_FAILURE(status)) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(n));
    return bytes;
}

std::uint8_t IcuConverter::singleSubstitute() {
    char sub[4];
    // The length goes in as the room in sub and comes back as the bytes used, so a two-byte
    // substitute falls through to 0x3F.
    int8_t length = sizeof sub;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_getSubstChars(converter_, sub, &length, &status);
    return U_SUCCESS(status) && length == 1 ? static_cast<std::uint8_t>(sub[0]) : 0x3F;
}

ByteString ucs2Bytes(const std::u16string& text) {
    ByteString bytes;
    for (char16_t c : text) {
        // High byte first: U+65E5 becomes 0x65 0xE5. A surrogate is written as the unit it is.
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
        bytes.push_back(static_cast<std::uint8_t>(c));
    }
    return bytes;
}

}  // namespace hlx::test
