#pragma once
// The key of the password encodings: the substitution table of the old
// scrambled form and the two fixed keys of the current form. It is a setting
// of the profile, section kPasswordKeySection:
//
//   SubstitutionTable  190 hexadecimal digits: for each character code 32 to
//                      126 in turn, the value 0 to 94 it is replaced by (less
//                      32); the 95 values form a permutation that leaves
//                      blank, "(", ")" and "/" as they are
//   FixedKeyA          16 hexadecimal digits (8 bytes; the first 7 are used)
//   FixedKeyB          16 hexadecimal digits (8 bytes)
//
// A value that is missing uses the default; a malformed one uses the default
// and is told to the reader's note by the setting's name (never its value).
// The defaults are the values every logon file so far was written with. The
// run-time and quilexit read the setting through this one library, linked
// into each.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace hlx::passwords {

inline constexpr const char* kPasswordKeySection = "Norvex\\Tessel Client Server for Halix\\Logon";

struct PasswordKey {
    // Indexed by character code 0 to 126; entries 0 to 31 are unused (0).
    std::array<std::int32_t, 127> substitution{};
    std::array<std::int32_t, 127> inverseSubstitution{};
    std::array<std::uint8_t, 8> fixedKeyA{};
    std::array<std::uint8_t, 8> fixedKeyB{};
};

// Reads a setting by name; nothing when it is not set.
using SettingReader = std::function<std::optional<std::string>(const std::string& name)>;
// Told the name of a setting that was malformed and replaced by its default.
using MalformedSettingNote = std::function<void(const std::string& name)>;

// The key from the given settings, defaults where they are missing or malformed.
PasswordKey loadPasswordKey(const SettingReader& read, const MalformedSettingNote& note);

// The default key.
const PasswordKey& defaultPasswordKey();

// The key of the profile's section kPasswordKeySection, defaults where it is
// missing or malformed (each malformed setting told to `note`).
PasswordKey profilePasswordKey(const MalformedSettingNote& note);

}  // namespace hlx::passwords
