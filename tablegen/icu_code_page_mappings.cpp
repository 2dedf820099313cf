/*
 * Answers how single characters and byte pairs map in a code page by asking ICU, for use in
 * building tables. A fixed list ties the code page number to a converter name and a kind, and the
 * kind decides how bytes are framed for ICU and which results count. icuCodePage creates the
 * shared object for a number on first request; that object owns one converter, whose error
 * callback is switched between substituting and stopping, so each conversion sets the callback it
 * needs first. Encodings and lead bytes are cached in the object.
 */
#include "icu_code_page_mappings.h"

#include <map>

namespace hlx::tablegen {
namespace {

using K = IcuKind;

// ICU (Debian's ICU 72) lacks 1027, 897, 1041, 833, 836, 28709, 1088, 1115
// and 1114 as converters of their own; they are the single-byte parts of the
// double-byte converters named here. The workstation code pages are the
// Windows ones: 1252 with the euro sign (ICU's ibm-5348), 932 as 943 (the
// Windows-compatible ibm-943_P15A), 936, 949 and 950 as Windows' GBK, UHC and
// Big5. ICU has no 1381.
constexpr IcuSource kSources[] = {
    {37, "ibm-37_P100-1995", K::SingleByte},        {273, "ibm-273_P100-1995", K::SingleByte},
    {277, "ibm-277_P100-1995", K::SingleByte},      {278, "ibm-278_P100-1995", K::SingleByte},
    {280, "ibm-280_P100-1995", K::SingleByte},      {284, "ibm-284_P100-1995", K::SingleByte},
    {285, "ibm-285_P100-1995", K::SingleByte},      {290, "ibm-290_P100-1995", K::SingleByte},
    {297, "ibm-297_P100-1995", K::SingleByte},      {500, "ibm-500_P100-1995", K::SingleByte},
    {871, "ibm-871_P100-1995", K::SingleByte},      {875, "ibm-875_P100-1995", K::SingleByte},
    {1027, "ibm-939_P120-1999", K::SingleByteOf},   {1047, "ibm-1047_P100-1995", K::SingleByte},
    {1140, "ibm-1140_P100-1997", K::SingleByte},    {1141, "ibm-1141_P100-1997", K::SingleByte},
    {1142, "ibm-1142_P100-1997", K::SingleByte},    {1143, "ibm-1143_P100-1997", K::SingleByte},
    {1144, "ibm-1144_P100-1997", K::SingleByte},    {1145, "ibm-1145_P100-1997", K::SingleByte},
    {1146, "ibm-1146_P100-1997", K::SingleByte},    {1147, "ibm-1147_P100-1997", K::SingleByte},
    {1148, "ibm-1148_P100-1997", K::SingleByte},    {1149, "ibm-1149_P100-1997", K::SingleByte},
    {5123, "ibm-5123_P100-1999", K::SingleByte},    {833, "ibm-933_P110-1995", K::SingleByteOf},
    {836, "ibm-935_P110-1999", K::SingleByteOf},    {28709, "ibm-937_P110-1999", K::SingleByteOf},
    {1252, "ibm-5348_P100-1997", K::SingleByte},    {850, "ibm-850_P100-1995", K::SingleByte},
    {437, "ibm-437_P100-1995", K::SingleByte},      {819, "ISO-8859-1", K::SingleByte},
    {897, "ibm-943_P15A-2003", K::SingleByteOf},    {1041, "ibm-942_P12A-1999", K::SingleByteOf},
    {1088, "windows-949-2000", K::SingleByteOf},   {1115, "windows-936-2000", K::SingleByteOf},
    {1114, "windows-950-2000", K::SingleByteOf},
    {930, "ibm-930_P120-1999", K::Ebcdic},          {5026, "ibm-930_P120-1999", K::Ebcdic},
    {939, "ibm-939_P120-1999", K::Ebcdic},          {5035, "ibm-939_P120-1999", K::Ebcdic},
    {1399, "ibm-1399_P110-2003", K::Ebcdic},        {933, "ibm-933_P110-1995", K::Ebcdic},
    {935, "ibm-935_P110-1999", K::Ebcdic},          {937, "ibm-937_P110-1999", K::Ebcdic},
    {932, "ibm-943_P15A-2003", K::Workstation},     {943, "ibm-943_P15A-2003", K::Workstation},
    {949, "windows-949-2000", K::Workstation},     {936, "windows-936-2000", K::Workstation},
    {950, "windows-950-2000", K::Workstation},
    {13488, nullptr, K::Ucs2},                      {61952, nullptr, K::Ucs2},
};

// An Ebcdic converter starts in single-byte mode; these two bytes switch it to pairs and back.
constexpr std::uint8_t kShiftOut = 0x0E;
constexpr std::uint8_t kShiftIn = 0x0F;
// Cannot clash with a stored result: those hold a length of at most 2 above the low 16 bits, so
// the largest possible is 0x0002FFFF.
constexpr std::uint32_t kNotComputed = 0xFFFFFFFF;

// Half of a surrogate pair is no character by itself, and one char16_t cannot hold the whole pair,
// so such units count as unmapped.
bool isSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDFFF; }

}  // namespace

std::optional<IcuSource> icuSource(CodePage codePage) {
    for (const IcuSource& source : kSources)
        if (source.codePage == codePage) return source;
    return std::nullopt;
}

// A Ucs2 page keeps a null converter_ and still counts as open. For the other kinds null means
// that ICU could not open the converter, and isOpen is false.
IcuCodePage::IcuCodePage(const IcuSource& source) : source_(source) {
    if (source.kind == IcuKind::Ucs2) return;
    UErrorCode status = U_ZERO_ERROR;
    converter_ = ucnv_open(source.converterName, &status);
    if (U_FAILURE(status)) {
        if (converter_) ucnv_close(converter_);
        converter_ = nullptr;
    }
}

IcuCodePage::~IcuCodePage() {
    if (converter_) ucnv_close(converter_);
}

// Needs a converter, which a Ucs2 page does not have. The result is empty when ICU reports a
// failure.
std::u16string IcuCodePage::decodeWithSubstitution(const std::vector<std::uint8_t>& bytes) {
    std::u16string text(bytes.size() * 2 + 4, u'\0');
    UErrorCode status = U_ZERO_ERROR;
    // Set again at each call because decodeExact leaves the stopping callback on the same
    // converter. ucnv_toUChars resets the decoding state itself.
    ucnv_setToUCallBack(converter_, UCNV_TO_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &status);
    const int32_t length =
        ucnv_toUChars(converter_, reinterpret_cast<UChar*>(text.data()), static_cast<int32_t>(text.size()),
                      reinterpret_cast<const char*>(bytes.data()), static_cast<int32_t>(bytes.size()), &status);
    text.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return text;
}

std::vector<std::uint8_t> IcuCodePage::encodeWithSubstitution(const std::u16string& text) {
    // Four bytes per unit leave room for a lone double-byte character with its two shift bytes;
    // one unit gets 4 + 8 = 12 bytes.
    std::vector<std::uint8_t> bytes(text.size() * 4 + 8);
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setFromUCallBack(converter_, UCNV_FROM_U_CALLBACK_SUBSTITUTE, nullptr, nullptr, nullptr, &status);
    const int32_t length = ucnv_fromUChars(converter_, reinterpret_cast<char*>(bytes.data()),
                                           static_cast<int32_t>(bytes.size()),
                                           reinterpret_cast<const UChar*>(text.data()),
                                           static_cast<int32_t>(text.size()), &status);
    bytes.resize(U_SUCCESS(status) ? static_cast<std::size_t>(length) : 0);
    return bytes;
}

// Accepts the bytes only if they give exactly one BMP character. The stopping callback turns
// unmapped or incomplete input into a failure, where a substitute would look like a real mapping.
std::optional<char16_t> IcuCodePage::decodeExact(const std::vector<std::uint8_t>& bytes) {
    UChar text[4];
    UErrorCode status = U_ZERO_ERROR;
    ucnv_setToUCallBack(converter_, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    const int32_t length = ucnv_toUChars(converter_, text, 4, reinterpret_cast<const char*>(bytes.data()),
                                         static_cast<int32_t>(bytes.size()), &status);
    if (U_FAILURE(status) || length != 1 || isSurrogate(text[0])) return std::nullopt;
    return static_cast<char16_t>(text[0]);
}

// Shift bytes and lead bytes are not characters alone. SingleByteOf needs no such test: a lead
// byte by itself is incomplete, and decodeExact gives nothing for it.
std::optional<char16_t> IcuCodePage::decodeSingle(std::uint8_t byte) {
    if (!converter_) return std::nullopt;
    if (source_.kind == IcuKind::Ebcdic && (byte == kShiftOut || byte == kShiftIn)) return std::nullopt;
    if (source_.kind == IcuKind::Workstation && leadBytes()[byte]) return std::nullopt;
    return decodeExact({byte});
}

std::optional<char16_t> IcuCodePage::decodePair(std::uint8_t first, std::uint8_t second) {
    if (!converter_) return std::nullopt;
    // The pair is read as double-byte only between shifts, so 42 C1 is passed as 0E 42 C1 0F.
    if (source_.kind == IcuKind::Ebcdic) return decodeExact({kShiftOut, first, second, kShiftIn});
    if (source_.kind == IcuKind::Workstation && leadBytes()[first]) return decodeExact({first, second});
    return std::nullopt;
}

Encoded IcuCodePage::encode(char16_t character) {
    if (source_.kind == IcuKind::Ucs2) {
        if (isSurrogate(character)) return {};
        // The code unit is its own encoding: U+0041 gives length 2 and value 0x0041.
        return {2, character};
    }
    if (!converter_ || isSurrogate(character)) return {};
    // The table takes 256 KiB, so it is made only for a page that is asked to encode.
    if (!encodeCache_) {
        encodeCache_ = std::make_unique<std::array<std::uint32_t, 65536>>();
        encodeCache_->fill(kNotComputed);
    }
    std::uint32_t& cached = (*encodeCache_)[character];
    // An entry holds the length above bit 16 and the bytes below it: the pair 81 40 is stored as
    // 0x00028140, the single byte 41 as 0x00010041.
    if (cached == kNotComputed) {
        char bytes[8];
        const UChar text[1] = {character};
        UErrorCode status = U_ZERO_ERROR;
        ucnv_setFromUCallBack(converter_, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
        const int32_t length = ucnv_fromUChars(converter_, bytes, sizeof bytes, text, 1, &status);
        const auto* b = reinterpret_cast<const std::uint8_t*>(bytes);
        // 0 stands for no mapping and is kept when ICU fails, when it writes nothing for a
        // character it ignores, or when the length fits no case below.
        cached = 0;
        if (U_SUCCESS(status)) {
            if (length == 1)
                cached = (1u << 16) | b[0];
            else if (length == 2 && source_.kind == IcuKind::Workstation)
                cached = (2u << 16) | (b[0] << 8) | b[1];
            else if (length == 4 && b[0] == kShiftOut && b[3] == kShiftIn)
                cached = (2u << 16) | (b[1] << 8) | b[2];
        }
    }
    const auto length = static_cast<std::uint8_t>(cached >> 16);
    // A SingleByteOf page on a stateful converter can have a pair in the cache from the branch
    // above; it is not part of the single-byte set and is refused here.
    if (source_.kind == IcuKind::SingleByteOf && length != 1) return {};
    return {length, static_cast<std::uint16_t>(cached & 0xFFFF)};
}

const std::array<bool, 256>& IcuCodePage::leadBytes() {
    if (!leads_) {
        leads_.emplace();
        leads_->fill(false);
        // Stateful EBCDIC converters are left out because there the shift state, not the byte's
        // value, tells where a pair starts. For them and the remaining kinds the array stays all
        // false.
        if (converter_ && (source_.kind == IcuKind::Workstation || source_.kind == IcuKind::SingleByteOf) &&
            ucnv_getType(converter_) != UCNV_EBCDIC_STATEFUL) {
            UBool starters[256];
            UErrorCode status = U_ZERO_ERROR;
            ucnv_getStarters(converter_, starters, &status);
            if (U_SUCCESS(status))
                for (int b = 0; b < 256; ++b) (*leads_)[b] = ucnv_getMaxCharSize(converter_) > 1 && starters[b];
        }
    }
    return *leads_;
}

std::uint8_t IcuCodePage::singleSubstitute() {
    // Only a pure single-byte converter is asked for its own substitute, since that of a mixed one
    // may be a pair. The others use their encoding of U+001A, or a fixed byte if that is not a
    // single byte.
    if (converter_ && source_.kind == IcuKind::SingleByte) {
        char sub[4];
        // Goes in as the size of the buffer and comes back as the length of the substitute.
        int8_t length = sizeof sub;
        UErrorCode status = U_ZERO_ERROR;
        ucnv_getSubstChars(converter_, sub, &length, &status);
        if (U_SUCCESS(status) && length == 1) return static_cast<std::uint8_t>(sub[0]);
    }
    const Encoded sub = encode(u'\x1A');
    if (sub.length == 1) return static_cast<std::uint8_t>(sub.value);
    return source_.kind == IcuKind::Ebcdic ? 0x3F : 0x1A;
}

std::uint16_t IcuCodePage::doubleSubstitute() {
    if (source_.kind == IcuKind::Ucs2) return 0xFFFD;
    if (source_.kind == IcuKind::Ebcdic) return 0xFEFE;
    char sub[4];
    int8_t length = sizeof sub;
    UErrorCode status = U_ZERO_ERROR;
    ucnv_getSubstChars(converter_, sub, &length, &status);
    if (U_SUCCESS(status) && length == 2)
        return static_cast<std::uint16_t>((static_cast<std::uint8_t>(sub[0]) << 8) | static_cast<std::uint8_t>(sub[1]));
    // Windows' code pages substitute a single "?". A table needs a pair, and
    // one that stands for no character, so that a substitute is never taken
    // for text: the highest pair the code page leaves unassigned.
    for (int lead = 0xFE; lead >= 0x81; --lead) {
        // The search runs downwards from FE FE, then FE FD, and skips values that start no pair.
        // The first pair that decodePair cannot map is taken.
        if (!leadBytes()[lead]) continue;
        for (int trail = 0xFE; trail >= 0x40; --trail)
            if (!decodePair(static_cast<std::uint8_t>(lead), static_cast<std::uint8_t>(trail)))
                return static_cast<std::uint16_t>((lead << 8) | trail);
    }
    // Reached when no free pair exists, as for a SingleByte page, which has no lead bytes.
    return 0xFFFF;
}

// The map owns the pages and never removes one, so the pointer stays valid until the program's
// static objects are destroyed; callers must not delete it.
IcuCodePage* icuCodePage(CodePage codePage) {
    static std::map<CodePage, std::unique_ptr<IcuCodePage>> pages;
    auto it = pages.find(codePage);
    if (it == pages.end()) {
        const auto source = icuSource(codePage);
        std::unique_ptr<IcuCodePage> page;
        if (source) page = std::make_unique<IcuCodePage>(*source);
        // A page whose converter did not open is dropped, and the null is stored, so later calls
        // return nullptr without another attempt.
        if (page && !page->isOpen()) page.reset();
        it = pages.emplace(codePage, std::move(page)).first;
    }
    return it->second.get();
}

}  // namespace hlx::tablegen
