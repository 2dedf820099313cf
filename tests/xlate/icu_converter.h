#pragma once
// ICU as the reference the engine's tables are compared with.
#include <unicode/ucnv.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine_convert.h"

namespace hlx::test {

class IcuConverter {
public:
    explicit IcuConverter(const char* name);
    ~IcuConverter();
    IcuConverter(const IcuConverter&) = delete;
    IcuConverter& operator=(const IcuConverter&) = delete;
    bool ok() const { return converter_ != nullptr; }

    // With ICU's default substitution.
    std::u16string decode(const ByteString& bytes);
    ByteString encode(const std::u16string& text);
    // Without substitution: nothing when some character has no mapping.
    std::optional<std::u16string> decodeExact(const ByteString& bytes);
    std::optional<ByteString> encodeExact(const std::u16string& text);
    // ICU's substitution character when it is one byte, else 0x3F.
    std::uint8_t singleSubstitute();

private:
    UConverter* converter_ = nullptr;
};

// UCS-2 big-endian bytes of a text, and back.
ByteString ucs2Bytes(const std::u16string& text);

}  // namespace hlx::test
