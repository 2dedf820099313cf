// The host's DES sign-on algorithm against known answers computed by an
// independent implementation (des_vectors.py beside this file: the
// algorithm as the host servers' description writes it, DES from
// PyCryptodome, EBCDIC from Python's cp500).
#include <gtest/gtest.h>

#include <cstdio>

#include "hostconn/password_substitute.h"

namespace hlx::hostconn {
namespace {

// Upper-case letters, digits and blanks in EBCDIC, padded with 0x40 to 10.
std::string ebcdic(const std::string& text) {
    std::string field;
    for (char c : text) {
        if (c >= 'A' && c <= 'I') field += static_cast<char>(0xC1 + (c - 'A'));
        else if (c >= 'J' && c <= 'R') field += static_cast<char>(0xD1 + (c - 'J'));
        else if (c >= 'S' && c <= 'Z') field += static_cast<char>(0xE2 + (c - 'S'));
        else if (c >= '0' && c <= '9') field += static_cast<char>(0xF0 + (c - '0'));
        else field += '\x40';
    }
    field.resize(10, '\x40');
    return field;
}

std::string hex(const void* data, std::size_t size) {
    std::string text;
    char digits[3];
    for (std::size_t i = 0; i < size; ++i) {
        std::snprintf(digits, sizeof digits, "%02X", static_cast<const unsigned char*>(data)[i]);
        text += digits;
    }
    return text;
}

std::string hex(const DesBlock& block) { return hex(block.data(), block.size()); }
std::string hex(const std::string& bytes) { return hex(bytes.data(), bytes.size()); }

SeedPair knownSeeds() {
    return {{0x00, 0x00, 0x00, 0x00, 0x5F, 0x5E, 0x10, 0x00}, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
}

struct SubstituteCase {
    const char* userId;
    const char* password;
    const char* substitute;
};

// A password of 8 characters, of 10 (two blocks), a user ID of 10 (folded),
// passwords that start with a digit (taken with "Q" in front; 10 digits lose
// their last one).
constexpr SubstituteCase kSubstitutes[] = {
    {"MYUSER", "MYPASS", "4E10F4F70356B0ED"},
    {"MYUSER", "MYPASSWORD", "7545EA4C2E992335"},
    {"LONGUSERID", "MYPASS", "6037E7DAFB992EB9"},
    {"MYUSER", "1234ABCD", "5C652D3B508E0007"},
    {"MYUSER", "9876543210", "D8B4A2FBC3685241"},
};

TEST(PasswordSubstitute, EqualsTheKnownAnswers) {
    for (const auto& c : kSubstitutes)
        EXPECT_EQ(hex(passwordSubstitute(ebcdic(c.userId), ebcdic(c.password), knownSeeds())), c.substitute)
            << c.userId << " " << c.password;
}

struct ChangeCase {
    const char* oldPassword;
    const char* newPassword;
    const char* oldSubstitute;
    const char* newProtected;
    const char* oldProtected;
};

// New and old passwords of up to 8 characters and of 9 or 10 (a second
// protected block each), one starting with a digit.
constexpr ChangeCase kChanges[] = {
    {"MYPASS", "NEWPASS", "4E10F4F70356B0ED", "CDA16AC98FA8AD9A", "519CE5D2B20F07DF"},
    {"MYPASS", "NEWPASS123", "4E10F4F70356B0ED", "CDA16AC98FA8AD2B0DDE1654CD5E3327", "CE7A10CF9C44685C"},
    {"OLDPASSWRD", "NEWPASS", "39A99CA21379CC34", "040D20973C354C73", "53A7F6C4910FA579373723CED692FF81"},
    {"OLDPASSWRD", "1NEWPASS99", "39A99CA21379CC34", "201D03A62A164CD1A0B270D591DECA86",
     "A5CBF80700D28E686E56BD8E5C99A25F"},
};

TEST(PasswordSubstitute, ChangePasswordBlocksEqualTheKnownAnswers) {
    for (const auto& c : kChanges) {
        const ChangePasswordBlocks blocks =
            changePasswordBlocks(ebcdic("MYUSER"), ebcdic(c.oldPassword), ebcdic(c.newPassword), knownSeeds());
        EXPECT_EQ(hex(blocks.oldSubstitute), c.oldSubstitute) << c.oldPassword << " -> " << c.newPassword;
        EXPECT_EQ(hex(blocks.newProtected), c.newProtected) << c.oldPassword << " -> " << c.newPassword;
        EXPECT_EQ(hex(blocks.oldProtected), c.oldProtected) << c.oldPassword << " -> " << c.newPassword;
    }
}

}  // namespace
}  // namespace hlx::hostconn
