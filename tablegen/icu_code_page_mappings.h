#pragma once
// Which ICU converter holds the mappings of each code page the run-time ships
// tables for, and the characters of a code page as ICU maps them.
#include <unicode/ucnv.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace hlx::tablegen {

using CodePage = std::uint32_t;

enum class IcuKind {
    SingleByte,    // an ICU single-byte converter
    SingleByteOf,  // the single-byte characters of a double-byte ICU converter
    Workstation,   // ASCII-based mixed single/double-byte
    Ebcdic,        // EBCDIC mixed with shift-out/shift-in
    Ucs2,          // no converter: the code units themselves (big-endian)
};

struct IcuSource {
    CodePage codePage;
    const char* converterName;  // nullptr for UCS-2
    IcuKind kind;
};

// The ICU source of a code page, or nothing when ICU has none.
std::optional<IcuSource> icuSource(CodePage codePage);

// Output bytes of one character: 1 or 2 bytes (value first byte high).
struct Encoded {
    std::uint8_t length = 0;  // 0: no mapping
    std::uint16_t value = 0;
};

// The mappings of one code page as ICU converts them, computed on first use.
class IcuCodePage {
public:
    explicit IcuCodePage(const IcuSource& source);
    ~IcuCodePage();
    IcuCodePage(const IcuCodePage&) = delete;
    IcuCodePage& operator=(const IcuCodePage&) = delete;

    bool isOpen() const { return converter_ != nullptr || source_.kind == IcuKind::Ucs2; }
    const IcuSource& source() const { return source_; }

    // The UTF-16 text ICU decodes from `bytes` with its default substitution.
    std::u16string decodeWithSubstitution(const std::vector<std::uint8_t>& bytes);
    // The bytes ICU encodes `text` to with its default substitution.
    std::vector<std::uint8_t> encodeWithSubstitution(const std::u16string& text);

    // Exact mappings (no substitution), BMP only; nothing when unmapped.
    std::optional<char16_t> decodeSingle(std::uint8_t byte);
    std::optional<char16_t> decodePair(std::uint8_t first, std::uint8_t second);
    Encoded encode(char16_t character);

    // Bytes that start a double-byte character (workstation code pages).
    const std::array<bool, 256>& leadBytes();

    // Substitution characters of this code page as a target. ICU writes
    // nothing for a character it ignores by default (a soft hyphen, say); a
    // table writes the single-byte substitute for it.
    std::uint8_t singleSubstitute();
    std::uint16_t doubleSubstitute();

private:
    std::optional<char16_t> decodeExact(const std::vector<std::uint8_t>& bytes);

    IcuSource source_;
    UConverter* converter_ = nullptr;
    std::unique_ptr<std::array<std::uint32_t, 65536>> encodeCache_;
    std::optional<std::array<bool, 256>> leads_;
};

// The shared instance for a code page (nullptr when ICU has none).
IcuCodePage* icuCodePage(CodePage codePage);

}  // namespace hlx::tablegen
