// The substitutes of password levels 2 and 4 and the protected passwords of
// a change at those levels against known answers computed by an independent
// program (sha_vectors.py beside this file: the algorithms as the host's
// behaviour notes write them, with Python's hashlib and codecs).
#include <gtest/gtest.h>

#include <cstdio>

#include "hostconn/sha_password_substitute.h"

namespace hlx::hostconn {
namespace {

std::string hex(const std::string& bytes) {
    std::string text;
    char digits[3];
    for (unsigned char c : bytes) {
        std::snprintf(digits, sizeof digits, "%02X", c);
        text += digits;
    }
    return text;
}

SeedPair seeds(std::array<std::uint8_t, 8> client, std::array<std::uint8_t, 8> server) { return {client, server}; }

struct LevelCase {
    int level;
    const char* userId;
    const char* oldPassword;
    const char* newPassword;
    SeedPair seeds;
    const char* substitute;
    const char* newProtected;
    const char* oldProtected;
};

// The notes' own example, and one of ours: a user ID of 7 characters typed
// in lower case, a password with non-ASCII characters and blanks (one at its
// end, which does not count), changed to one shorter than level 4's salt
// takes (two characters, padded).
const LevelCase kCases[] = {
    {2, "MYUSER", "MyPass123", "NewPassword2024",
     seeds({0x00, 0x00, 0x00, 0x00, 0x5F, 0x5E, 0x10, 0x00}, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}),
     "FF9A74C12CB4E648E227681B5A4378038304BF82",
     "41627221B297D5F1BAD4E790E4B767EA9524D2B43883C89309F37622DE2DB56997978A6D65FB08F4",
     "A8140A9A327E2581D15C27DB63812541E7E0AE58"},
    {4, "MYUSER", "MyPass123", "NewPassword2024",
     seeds({0x00, 0x00, 0x00, 0x00, 0x5F, 0x5E, 0x10, 0x00}, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}),
     "360AB780265E8E9A3FE134BDA8880B285CC80257C4B98ABCBDF87B63A185CC71DB2B2D1D693585F358901AEF87A2114F1F54246BB94B"
     "68C4DC728F85C97846BE",
     "0CD8E182EF6BCB56A7A730E7EFCA90261B165365F84272A58B393154007FFEAB4BA833F9BC69B732181370BAC5E6972A48C6477C2A2A"
     "4AE805C249256CBFFFC1",
     "01DBA9665C88711F84AD846228919EA715D0487A7D49822516503A28FDD253CE34F96F21FADE18D7C84C8ABD3E4203A12FFF28C8B656"
     "6DC7A4004188DFE433E0"},
    {2, "hlxdemo", "\xC3\x9Cn\xC3\xAF" "code pass w\xC3\xB6rd 42 ", "ab",
     seeds({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}),
     "E99353F2DE7B8F2BACAFBF8E9217FD9FEDA68823", "79046D145EE98B526A6A03B53F7F800B37DA3AB0",
     "0277B00703CC094B5FD35967FFFE9C8A02312ECE3C5C4310743AEED266DA458C9E2BBBB134D9A25A"},
    {4, "hlxdemo", "\xC3\x9Cn\xC3\xAF" "code pass w\xC3\xB6rd 42 ", "ab",
     seeds({0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08}, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88}),
     "679D8E27AC5297BF6A7E02844B59D6E7E0A8504B12D85BD049757AF8BE429D60DCF5F9AEB0EDCB2E2F9D65F89F9C9AFFD4A55B4ED625"
     "DFED7056764E14822ECF",
     "0756E8595BD037F23B65CED61EE8CF5184C93AE91EA9C34A02646D33158C1496FCD88AB42C691C8E165E9A5DE2447C1B3814E393582E"
     "1E1E49A620DF5AB5571C",
     "18E350FCDB47D82A495E208229C163A529919E3E0BBAA45D5EDC7D209E4D4EA5392BDBD753A7DA279255C107C2A07447D938FDCBE424"
     "A3F1294192E1423122C9"},
};

TEST(ShaPasswordSubstitute, SignOnAndChangeEqualTheKnownAnswers) {
    for (const auto& c : kCases) {
        SCOPED_TRACE(std::to_string(c.level) + " " + c.userId);
        std::string token = shaToken(c.level, c.userId, c.oldPassword);
        EXPECT_EQ(hex(shaSubstitute(c.level, token, 1, c.seeds, c.userId)), c.substitute);
        const ShaChangeBlocks blocks = shaChangePasswordBlocks(c.level, c.userId, c.oldPassword, c.newPassword, c.seeds);
        EXPECT_EQ(hex(blocks.oldSubstitute), c.substitute);
        EXPECT_EQ(hex(blocks.newProtected), c.newProtected);
        EXPECT_EQ(hex(blocks.oldProtected), c.oldProtected);
    }
}

TEST(ShaPasswordSubstitute, LevelsPickTheirSubstituteType) {
    EXPECT_EQ(substituteTypeForLevel(0), kDesSubstituteType);
    EXPECT_EQ(substituteTypeForLevel(1), kDesSubstituteType);
    EXPECT_EQ(substituteTypeForLevel(2), kSha1SubstituteType);
    EXPECT_EQ(substituteTypeForLevel(3), kSha1SubstituteType);
    EXPECT_EQ(substituteTypeForLevel(4), kSha512SubstituteType);
}

// UTF-16 of what users type: BMP characters, a character beyond it (a
// surrogate pair), and bytes that are no UTF-8 (each U+FFFD, never dropped).
TEST(ShaPasswordSubstitute, PasswordsBecomeUtf16) {
    EXPECT_EQ(hex(utf16be("aZ")), "0061005A");
    EXPECT_EQ(hex(utf16be("\xC3\xA9\xE2\x82\xAC")), "00E920AC");
    EXPECT_EQ(hex(utf16be("\xF0\x9F\x98\x80")), "D83DDE00");
    EXPECT_EQ(hex(utf16be("a\xFF" "b")), "0061FFFD0062");
    EXPECT_EQ(hex(utf16be("\xC3")), "FFFD");
    EXPECT_EQ(hex(utf16be("\xE2\x82")), "FFFDFFFD");
    EXPECT_EQ(hex(utf16be("\xC0\xAF")), "FFFD");  // an overlong "/"
    EXPECT_EQ(trimmedPassword(std::string("pw \0\xE3\x80\x80 ", 8)), "pw");
    EXPECT_EQ(trimmedPassword("   "), "");
}

}  // namespace
}  // namespace hlx::hostconn
