#pragma once
// quilexit's copy of the password key: the substitution table of the old
// form and the fixed keys of the current form, read from the profile section
// "Norvex\Tessel Client Server for Halix\Logon" (SubstitutionTable: 190
// hexadecimal digits, a permutation of 0..94 for the codes 32..126;
// FixedKeyA, FixedKeyB: 16 hexadecimal digits each) exactly as the run-time
// reads it, with the run-time's defaults. A malformed value uses its default
// and is noted in the error log by its name, never its value.
#include <array>
#include <cstdint>

namespace hlx::quilexit {

struct PasswordKey {
    std::array<std::int32_t, 127> substitution{};
    std::array<std::int32_t, 127> inverseSubstitution{};
    std::array<std::uint8_t, 8> fixedKeyA{};
    std::array<std::uint8_t, 8> fixedKeyB{};
};

// The key of this run: read from the profile on first use, then kept.
const PasswordKey& passwordKey();

}  // namespace hlx::quilexit
