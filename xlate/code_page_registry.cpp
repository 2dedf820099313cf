/*
 * Answers what kind of code page a number is, from one constant table. registryEntry finds its row
 * through an index built on the first call, and codePageClass builds on that lookup. A number that
 * is not in the table counts as single-byte, even one that names no code page.
 */
#include "code_page_registry.h"

#include <array>

namespace hlx::xlate {
namespace {

using F = CodePageFamily;

// The declared size must equal the number of rows: a spare row would be all zeros and register
// code page 0. Places are stored in one byte, so there can be at most 255 rows.
constexpr std::array<RegistryEntry, 35> kRegistry{{
    {1399, F::Ebcdic, 5123},      {16684, F::Ebcdic, 5123},     {943, F::Workstation, 897},
    {13488, F::Ucs2, 13488},      {61952, F::Ucs2, 61952},      {932, F::Workstation, 897},
    {942, F::Workstation, 1041},  {301, F::Workstation, 1041},  {300, F::Ebcdic, 290},
    {939, F::Ebcdic, 1027},       {5026, F::Ebcdic, 290},       {5035, F::Ebcdic, 1027},
    {4396, F::Ebcdic, 1027},      {930, F::Ebcdic, 290},        {926, F::Workstation, 1040},
    {934, F::Workstation, 891},   {944, F::Workstation, 1040},  {951, F::Workstation, 1088},
    {949, F::Workstation, 1088},  {834, F::Ebcdic, 833},        {933, F::Ebcdic, 833},
    {928, F::Workstation, 1042},  {936, F::Workstation, 1115},  {946, F::Workstation, 1042},
    {1380, F::Workstation, 1115}, {1381, F::Workstation, 1115}, {837, F::Ebcdic, 836},
    {935, F::Ebcdic, 836},        {927, F::Workstation, 1043},  {938, F::Workstation, 904},
    {948, F::Workstation, 1043},  {947, F::Workstation, 1114},  {950, F::Workstation, 1114},
    {937, F::Ebcdic, 28709},      {835, F::Ebcdic, 28709},
}};

// For every 16-bit code page: 1 + its place in the registry, or 0. Conversions
// ask on every call, so the answer is one load.
using RegistryIndex = std::array<std::uint8_t, 65536>;

const RegistryIndex& registryIndex() {
    // Built once, even when threads race for the first call, and never freed, so lookups still
    // work while the process shuts down.
    static const RegistryIndex* index = [] {
        auto* built = new RegistryIndex{};
        for (std::size_t k = 0; k < kRegistry.size(); ++k)
            (*built)[kRegistry[k].codePage] = static_cast<std::uint8_t>(k + 1);
        return built;
    }();
    return *index;
}

}  // namespace

std::optional<RegistryEntry> registryEntry(CodePage codePage) {
    // The index has 65536 places, so larger numbers must be turned away before the lookup.
    if (codePage > 0xFFFF) return std::nullopt;
    const std::uint8_t place = registryIndex()[codePage];
    if (place == 0) return std::nullopt;
    return kRegistry[place - 1];
}

CodePageClass codePageClass(CodePage codePage) {
    // Tested first because both UCS-2 pages are also in the registry and would otherwise come out
    // as DoubleByteCapable.
    if (codePage == kUcs2CodePage || codePage == kUcs2OldCodePage) return CodePageClass::Ucs2;
    if (registryEntry(codePage)) return CodePageClass::DoubleByteCapable;
    return CodePageClass::SingleByte;
}

}  // namespace hlx::xlate
