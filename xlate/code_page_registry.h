#pragma once
// The code pages the engine knows: which are UCS-2, which can hold double-byte
// characters (and of which family), and the single-byte code page that stands
// in for a double-byte capable one when the other side is single-byte.
#include <cstdint>
#include <optional>

namespace hlx::xlate {

using CodePage = std::uint32_t;

enum class CodePageClass { SingleByte, DoubleByteCapable, Ucs2 };

// W: workstation (ASCII-based) double-byte, E: EBCDIC with shift-out/shift-in,
// U: UCS-2.
enum class CodePageFamily { Workstation, Ebcdic, Ucs2 };

inline constexpr CodePage kUcs2CodePage = 13488;
inline constexpr CodePage kUcs2OldCodePage = 61952;
// Workstation code pages of Unicode: UTF-16 (big-endian, converted as 13488)
// and UTF-8 (converted through the UCS-2 tables).
inline constexpr CodePage kUtf16CodePage = 1200;
inline constexpr CodePage kUtf8CodePage = 1208;

struct RegistryEntry {
    CodePage codePage;
    CodePageFamily family;
    CodePage singleBytePart;
};

// The registry entry of a double-byte capable or UCS-2 code page, or nothing
// for a single-byte one.
std::optional<RegistryEntry> registryEntry(CodePage codePage);

CodePageClass codePageClass(CodePage codePage);

inline bool isSingleByte(CodePage cp) { return codePageClass(cp) == CodePageClass::SingleByte; }
inline bool isUcs2(CodePage cp) { return codePageClass(cp) == CodePageClass::Ucs2; }
inline bool isDoubleByteCapable(CodePage cp) {
    return codePageClass(cp) == CodePageClass::DoubleByteCapable;
}

}  // namespace hlx::xlate
