/*
 * Checks the two stored forms of a password. The current form is a fixed-length record written as
 * upper-case hex: the password field is encoded under keys made from a time and a tick, then the
 * whole record under two fixed keys. The old form replaces printable characters through a
 * substitution table and keeps ten at most. A PasswordKey holds the table and the fixed keys, and
 * a malformed or absent setting falls back to its default. Tests that need a damaged record take
 * off both layers, patch the field and put the layers back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "base/exceptions.h"
#include "logon/password_codec.h"
#include "support/log_file.h"

namespace hlx::logon {
namespace {

using Record = std::array<std::uint8_t, kRecordLength>;

// With time and tick given by the caller the text is repeatable, so it can be compared with a
// stored one.
std::string encodeAt(const std::string& clear, std::uint32_t time, std::uint32_t tick) {
    Record record{};
    encodePasswordAt(clear, time, tick, record.data());
    return convertToStr(record.data(), record.size());
}

std::string kMaxLengthPassword() { return std::string(128, 'M'); }

std::string allPrintable() {
    std::string text;
    for (int c = 32; c <= 126; ++c) text.push_back(static_cast<char>(c));
    return text;
}

TEST(PasswordCodec, HexDigitsAndTheirValues) {
    const std::uint8_t bytes[] = {0x0A, 0xFF};
    EXPECT_EQ(convertToStr(bytes, 2), "0AFF");
    struct Case {
        const char* digit;
        int value;
    } cases[] = {{"0", 0}, {"9", 9}, {"A", 10}, {"F", 15}, {"a", 0}, {"f", 0}, {"G", 0}, {"", 0}, {"AB", 0}};
    for (const auto& c : cases) EXPECT_EQ(convertToIntFromHex(c.digit), c.value) << c.digit;

    // The buffer starts with non-zero bytes so that a position left unwritten would show. The
    // pairs are "0A", "fF", "1" with a missing digit, and nothing: 0A, 0F, 10, 00.
    std::uint8_t out[4] = {1, 2, 3, 4};
    convertToHex("0AfF1", out, 4);  // "f" counts 0, positions past the end count 0
    EXPECT_EQ(out[0], 0x0A);
    EXPECT_EQ(out[1], 0x0F);
    EXPECT_EQ(out[2], 0x10);
    EXPECT_EQ(out[3], 0x00);
}

TEST(PasswordCodec, EncodeAndDecodeUndoEachOtherInPlace) {
    // The two keys have different periods: at position 7 keyA is back at its first byte while keyB
    // uses its eighth. There the data byte is 49, and (49 + 8) ^ 1 gives 56; the 0xEE in keyA
    // would give another result if it were used.
    const std::uint8_t keyA[8] = {1, 2, 3, 4, 5, 6, 7, 0xEE};
    const std::uint8_t keyB[8] = {0xFF, 0x80, 3, 4, 5, 6, 7, 8};
    std::vector<std::uint8_t> data(300);
    for (std::size_t i = 0; i < data.size(); ++i) data[i] = static_cast<std::uint8_t>(i * 7);
    const auto original = data;
    EXPECT_EQ(encodeBytes(keyA, keyB, data.data(), data.data(), 300), 300u);
    EXPECT_NE(data, original);
    // keyA byte 7 is never used: position 7 uses keyA[0].
    EXPECT_EQ(data[7], static_cast<std::uint8_t>((original[7] + keyB[7]) ^ keyA[0]));
    decodeBytes(keyA, keyB, data.data(), data.data(), 300);
    EXPECT_EQ(data, original);
}

TEST(PasswordCodec, CurrentFormRoundTrips) {
    // The lengths run from 0 to the limit of 128; the last case is 95 printable characters plus 33
    // more.
    const std::string cases[] = {"", " ", "a", "Secret12", "pässwörd", allPrintable().substr(0, 95),
                                 std::string(128, 'x'), allPrintable() + allPrintable().substr(0, 33)};
    for (const auto& clear : cases) {
        const std::string text = newScramble(clear);
        ASSERT_EQ(text.size(), kCurrentFormDigits);
        EXPECT_EQ(text.find_first_not_of("0123456789ABCDEF"), std::string::npos);
        // Comparing inside EXPECT_TRUE makes a failure print the length and not the password.
        EXPECT_TRUE(newDescramble(text) == clear) << "length " << clear.size();
    }
}

TEST(PasswordCodec, TimeAndTickMakeEveryEncodingDifferent) {
    const std::string a = encodeAt("Secret12", 1000, 5);
    const std::string b = encodeAt("Secret12", 1001, 5);
    const std::string c = encodeAt("Secret12", 1000, 6);
    EXPECT_NE(a, b);
    EXPECT_NE(a, c);
    // Decoding gets neither time nor tick as an argument, so the text itself has to carry them.
    for (const auto& text : {a, b, c}) EXPECT_TRUE(newDescramble(text) == "Secret12");
}

TEST(PasswordCodec, DefaultKeyIsPinnedSoStoredFilesStayReadable) {
    // Values written by earlier builds must keep decoding: these texts were
    // produced with the default key. The blank stands for itself.
    EXPECT_EQ(rirScramble("Abc 9~"), "dAO B!");
    const std::string stored =
        "84DD5E69332B35AFDAD1CAA13EB0C959BD9F04A7814131F22855062C74A9EC67E24B8DDD80667BA9FCDC60296FF3B7DF6B2D88F"
        "AC639B75C9ADD5B6F0C2F3AAD6A0ACAA13EB0C959BD9F04A7814131F22855062C74A9EC67E24B8DDD80667BA9FCDC60296FF3B7"
        "DF6B2D88FAC639B75C9ADD5B6F0C2F3AAD6A0ACAA13EB0C959BD9F04A7814131F228";
    // Time and tick are fixed, so both directions are pinned: the encoder must still write this
    // text and the decoder must still read it.
    EXPECT_EQ(encodeAt("PW", 0x01020304, 0x05060708), stored);
    EXPECT_EQ(newDescramble(stored), "PW");
}

TEST(PasswordCodec, LowerCaseDigitsDecodeToAWrongPassword) {
    std::string text = newScramble("Secret12");
    // The hex reader counts "a" to "f" as 0, so the record bytes change and the password is lost.
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    EXPECT_FALSE(newDescramble(text) == "Secret12");
}

TEST(PasswordCodec, ShortOrJunkTextsDecodeWithinBounds) {
    // One digit short of a full text, far too long, not hex, and a text with a zero byte inside,
    // which needs the explicit length 3. Only the size of the result is checked, as its content
    // has no meaning here.
    const std::string cases[] = {"", "ABC", std::string(273, 'F'), std::string(5000, 'Z'), std::string("\0\xff\x80", 3)};
    for (const auto& text : cases) EXPECT_LE(newDescramble(text).size(), kMaxPasswordLength);
}

// The record of 128 'q' at time 7, tick 9 with its password field patched:
// decoded, changed by `patch`, encoded again.
Record patchedRecord(const std::function<void(std::uint8_t* field)>& patch) {
    Record record{};
    encodePasswordAt(std::string(128, 'q'), 7, 9, record.data());
    const auto& key = passwordKey();
    // The layers come off in the reverse of the order they were put on: first the fixed keys over
    // the whole record, then the time and tick keys over the field, which starts at byte 8.
    decodeBytes(key.fixedKeyA.data(), key.fixedKeyB.data(), record.data(), record.data(), kRecordLength);
    // Time 7 and tick 9, low byte first: keyA is time then tick, keyB tick then time. They must
    // match the values passed to encodePasswordAt above, or the patch would land in undecoded
    // bytes.
    std::uint8_t keyA[8] = {7, 0, 0, 0, 9, 0, 0, 0}, keyB[8] = {9, 0, 0, 0, 7, 0, 0, 0};
    decodeBytes(keyA, keyB, record.data() + 8, record.data() + 8, kPasswordFieldLength);
    patch(record.data() + 8);
    encodeBytes(keyA, keyB, record.data() + 8, record.data() + 8, kPasswordFieldLength);
    encodeBytes(key.fixedKeyA.data(), key.fixedKeyB.data(), record.data(), record.data(), kRecordLength);
    return record;
}

TEST(PasswordCodec, FieldWithoutZeroByteIsCutAt128) {
    // Turn the terminating zero into a character.
    const Record record = patchedRecord([](std::uint8_t* field) { field[128] = 'q'; });
    // decodePassword tolerates this damage and stops at 128 characters; readCurrentForm refuses
    // the same record.
    EXPECT_TRUE(decodePassword(record.data()) == std::string(128, 'q'));
}

TEST(PasswordCodec, PasswordOver128IsRefusedWithoutNamingIt) {
    // 129 characters, one over the limit. The search below looks for the first eight, so a message
    // that quotes only the start of the password fails too.
    const std::string secret = "Zq" + std::string(127, '7');
    Record record{};
    try {
        encodePassword(secret, record.data());
        FAIL() << "no exception";
    } catch (const WvccException& e) {
        EXPECT_EQ(e.text().find(secret.substr(0, 8)), std::string::npos);
    }
}

TEST(PasswordCodec, OldFormSubstitutesTenPrintableCharactersAtMost) {
    const std::string printable = allPrintable();
    // Slices of ten stay within what the old form keeps, so each must come back whole; the last
    // slice has five characters.
    for (std::size_t start = 0; start < printable.size(); start += 10) {
        const std::string clear = printable.substr(start, 10);
        const std::string scrambled = rirScramble(clear);
        ASSERT_EQ(scrambled.size(), clear.size());
        EXPECT_EQ(scrambled.find_first_not_of(printable), std::string::npos);
        EXPECT_EQ(rirDescramble(scrambled), clear);
    }
    EXPECT_NE(rirScramble("abcdefghij"), "abcdefghij");
    const std::string eleven = "abcdefghijk";
    EXPECT_EQ(rirScramble(eleven).size(), 10u);
    // The eleventh character is dropped when scrambling, so it cannot come back.
    EXPECT_EQ(rirDescramble(rirScramble(eleven)), "abcdefghij");
    // Characters outside 32..126 pass unchanged.
    const std::string odd = "\t\x7f\x80\xff";
    EXPECT_EQ(rirScramble(odd), odd);
    EXPECT_EQ(rirScramble(""), "");
}

// The characters the logon file's syntax gives a meaning to stand for
// themselves, and no other printable character becomes one of them.
TEST(PasswordCodec, OldFormKeepsTheFileSyntaxCharacters) {
    EXPECT_EQ(rirScramble(" ()/"), " ()/");
    for (char c = 33; c <= 126; ++c) {
        if (std::string("()/").find(c) != std::string::npos) continue;
        const std::string scrambled = rirScramble(std::string(1, c));
        EXPECT_EQ(scrambled.find_first_of(" ()/"), std::string::npos) << c << " becomes " << scrambled;
    }
}

// Only a record as the encoder writes it gives a stored password.
TEST(PasswordCodec, CurrentFormIsReadOnlyFromAWellFormedRecord) {
    EXPECT_EQ(readCurrentForm(newScramble(kMaxLengthPassword())), kMaxLengthPassword());
    // An empty password is a valid stored value and must not be confused with a refusal, which
    // gives no value.
    EXPECT_EQ(readCurrentForm(newScramble("")), "");
    // A field of 129 characters without its terminating zero, and one with
    // characters after its zero.
    const Record noZero = patchedRecord([](std::uint8_t* field) { field[128] = 'q'; });
    // The zero at 120 ends the password early, but the "q" characters after it remain, which the
    // encoder would not leave there.
    const Record filler = patchedRecord([](std::uint8_t* field) { field[120] = 0; });
    for (const Record* damaged : {&noZero, &filler})
        EXPECT_FALSE(readCurrentForm(convertToStr(damaged->data(), kRecordLength)));
    // The digits and their count are right here, so the refusal has to come from the decoded
    // content.
    EXPECT_FALSE(readCurrentForm(std::string(274, '7')));
    EXPECT_FALSE(readCurrentForm("0123456789A"));
}

// An empty optional stands for a setting that is absent; malformed lists the names expected to be
// reported, in order.
struct KeyCase {
    const char* name;
    std::optional<std::string> substitution, keyA, keyB;
    std::vector<std::string> malformed;
};

TEST(PasswordKeySetting, ValuesAndFallbacks) {
    // A valid permutation: 94, 93, ... 0, with blank, "(", ")" and "/" (the
    // characters the file syntax gives a meaning to) swapped back to themselves.
    std::vector<int> values;
    for (int v = 94; v >= 0; --v) values.push_back(v);
    for (const char c : {' ', '(', ')', '/'}) {
        const int code = c - 32;
        // Swapping keeps the table a permutation. For "(" the code is 8: position 8 holds 86 and
        // position 86 holds 8, and after the swap each holds its own number.
        std::swap(values[code], *std::find(values.begin(), values.end(), code));
    }
    std::string reversed;
    for (const int v : values) {
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02x", v);
        reversed += digits;
    }
    std::string duplicate = reversed;
    // "!" takes the 5c of the next character, so 5c occurs twice and 5d is missing.
    duplicate.replace(2, 2, duplicate.substr(4, 2));  // the value of '"' twice
    std::string movesBlank = reversed;  // blank and "!" trade places
    // The first two pairs, 00 and 5d, change places digit by digit. The table is still a
    // permutation, so only the rule that blank keeps its place can refuse it.
    std::swap(movesBlank[0], movesBlank[2]);
    std::swap(movesBlank[1], movesBlank[3]);
    const KeyCase cases[] = {
        {"nothing set", std::nullopt, std::nullopt, std::nullopt, {}},
        {"all valid", reversed, "0011223344556677", "8899AABBCCDDEEFF", {}},
        {"duplicate value", duplicate, std::nullopt, std::nullopt, {"SubstitutionTable"}},
        {"value out of range", std::string(190, 'F'), std::nullopt, std::nullopt, {"SubstitutionTable"}},
        {"blank not kept", movesBlank, std::nullopt, std::nullopt, {"SubstitutionTable"}},
        {"short key", std::nullopt, "0011", "XX99AABBCCDDEEFF", {"FixedKeyA", "FixedKeyB"}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> notes;
        // The first callback looks a setting up by name; the second is told the name of a
        // malformed one and gets no value.
        PasswordKey key = loadPasswordKey(
            [&](const std::string& name) -> std::optional<std::string> {
                if (name == "SubstitutionTable") return c.substitution;
                if (name == "FixedKeyA") return c.keyA;
                if (name == "FixedKeyB") return c.keyB;
                return std::nullopt;
            },
            [&](const std::string& name) { notes.push_back(name); });
        EXPECT_EQ(notes, c.malformed) << c.name;
        const bool customTable = c.substitution && c.malformed.empty();
        // A refused table is replaced by the default as a whole. The round trips below must work
        // with the resulting key in either case.
        EXPECT_EQ(key.substitution == defaultPasswordKey().substitution, !customTable) << c.name;
        EXPECT_EQ(rirDescramble(rirScramble("Abc~ 9", key), key), "Abc~ 9") << c.name;
        EXPECT_TRUE(newDescramble(newScramble("pw", key), key) == "pw") << c.name;
    }
}

TEST(PasswordKeySetting, ProfileKeyIsUsedAndAMalformedOneLoggedWithoutItsValue) {
    // The profile has to be in place before passwordKey is asked for the key. Each setting is
    // judged alone: the valid FixedKeyA is used although FixedKeyB falls back to its default.
    test::writeFile(test::sandboxPath("profile.ini"),
                    "[Norvex\\Tessel Client Server for Halix\\Logon]\n"
                    "FixedKeyA=0011223344556677\n"
                    "FixedKeyB=BADKEYBADKEYBADKEY\n");
    const PasswordKey& key = passwordKey();
    EXPECT_EQ(key.fixedKeyA, (std::array<std::uint8_t, 8>{0, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77}));
    EXPECT_EQ(key.fixedKeyB, defaultPasswordKey().fixedKeyB);
    const auto lines = test::errorLogLines();
    std::string log;
    for (const auto& line : lines) log += line + "\n";
    // The log must name the malformed setting but hold neither its value nor the start of the
    // valid key.
    EXPECT_NE(log.find("FixedKeyB"), std::string::npos);
    EXPECT_EQ(log.find("BADKEY"), std::string::npos);
    EXPECT_EQ(log.find("0011223344"), std::string::npos);
}

}  // namespace
}  // namespace hlx::logon
