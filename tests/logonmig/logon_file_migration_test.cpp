#include <gtest/gtest.h>

#include <regex>

#include "logon_file_migration.h"

namespace hlx::quilexit {
namespace {

// The digits are matched by pattern, so the tests fix their number and alphabet but not the value.
const std::string kDigits274 = "[0-9A-F]{274}";

struct LineCase {
    const char* name;
    // A std::string, so that the binary case can hold a null byte; its length of 17 is given
    // because the literal would otherwise end at the null.
    std::string line;
    std::string expectedPattern;  // a regular expression; "" means unchanged
};

TEST(LogonFileMigration, LineRules) {
    const LineCase cases[] = {
        {"ten characters", "             REMOTE_LOGON_PASSWORD(abcdefghij)\n",
         "             REMOTE_LOGON_PASSWORD\\(" + kDigits274 + "\\)\n"},
        {"blanks inside the parentheses stay", "  REMOTE_LOGON_PASSWORD(  ab c  ) // x\n",
         "  REMOTE_LOGON_PASSWORD\\(  " + kDigits274 + "  \\) // x\n"},
        {"keyword anywhere on the line", "DEFINE_USER REMOTE_USER_NAME(A) REMOTE_LOGON_PASSWORD(x)\r\n",
         "DEFINE_USER REMOTE_USER_NAME\\(A\\) REMOTE_LOGON_PASSWORD\\(" + kDigits274 + "\\)\r\n"},
        {"last line without line end", "REMOTE_LOGON_PASSWORD(q)", "REMOTE_LOGON_PASSWORD\\(" + kDigits274 + "\\)"},
        {"comment", "   // REMOTE_LOGON_PASSWORD(abc)\n", ""},
        {"empty parentheses", "   REMOTE_LOGON_PASSWORD()\n", ""},
        {"only blanks", "   REMOTE_LOGON_PASSWORD(    )\n", ""},
        {"lower-case keyword", "   remote_logon_password(abc)\n", ""},
        {"no parentheses", "   REMOTE_LOGON_PASSWORD abc\n", ""},
        {"close before open", "   ) REMOTE_LOGON_PASSWORD abc(\n", ""},
        {"open without close", "   REMOTE_LOGON_PASSWORD(abc\n", ""},
        {"other lines", "DEFINE_USER  REMOTE_USER_NAME(ANN)\n", ""},
        {"empty line", "\n", ""},
        {"binary junk", std::string("\0\xff(REMOTE_LOGON\x01)", 17), ""},
        // The value as the run-time's entry reader reads it:
        {"tabs around the value stay", "REMOTE_LOGON_PASSWORD(\tabc\t)\n",
         "REMOTE_LOGON_PASSWORD\\(\t" + kDigits274 + "\t\\)\n"},
        {"parentheses inside the value", "REMOTE_LOGON_PASSWORD(a(b)c) TEXT(x)\n",
         "REMOTE_LOGON_PASSWORD\\(" + kDigits274 + "\\) TEXT\\(x\\)\n"},
        {"comment after a tab", "\t// REMOTE_LOGON_PASSWORD(abc)\n", ""},
        {"comment before the keyword", "TEXT(x) // REMOTE_LOGON_PASSWORD(abc)\n", ""},
        {"comment inside the field", "REMOTE_LOGON_PASSWORD(a//b)\n", ""},
        {"field that does not balance on its line", "REMOTE_LOGON_PASSWORD(a)b)\n", ""},
        // A field that balances only with the value's unpaired "(": it stays
        // after the new form, so the field ends where it did.
        {"unpaired parenthesis inside the value", "REMOTE_LOGON_PASSWORD)(ab(c) TEXT(x)\n",
         "REMOTE_LOGON_PASSWORD\\)\\(" + kDigits274 + "\\(\\) TEXT\\(x\\)\n"},
    };
    for (const auto& c : cases) {
        std::string migrated;
        ASSERT_TRUE(migrateLogonText(c.line, migrated)) << c.name;
        if (c.expectedPattern.empty()) {
            EXPECT_EQ(migrated, c.line) << c.name;
        } else {
            EXPECT_TRUE(std::regex_match(migrated, std::regex(c.expectedPattern))) << c.name << ": " << migrated;
        }
        // What was converted is met in the current form the next time.
        std::string again;
        if (migrated != c.line) {
            EXPECT_FALSE(migrateLogonText(migrated, again)) << c.name;
        }
    }
}

TEST(LogonFileMigration, CurrentFormValueStopsEverything) {
    // The last value has 11 characters, one more than the ten-character one converted above, and
    // is taken as the current form. The convertible entry of ANN before it is not handed out
    // either.
    const std::string content =
        "DEFINE_USER  REMOTE_USER_NAME(ANN)\n"
        "             REMOTE_LOGON_PASSWORD(abc)\n"
        "DEFINE_USER  REMOTE_USER_NAME(BOB)\n"
        "             REMOTE_LOGON_PASSWORD( abcdefghijk )\n";
    std::string migrated = "junk";
    EXPECT_FALSE(migrateLogonText(content, migrated));
    EXPECT_TRUE(migrated.empty());
}

TEST(LogonFileMigration, WholeFileKeepsEveryOtherByte) {
    const std::string longLine(5000, 'x');
    const std::string content = "// header\r\n\n" + longLine + "\nDEFINE_USER  REMOTE_USER_NAME(ANN)\n" +
                                "             REMOTE_LOGON_PASSWORD(pw)\n" + "             TEXT(a b)";
    std::string migrated;
    ASSERT_TRUE(migrateLogonText(content, migrated));
    // Here at is the opening parenthesis, so the two-character password starts at at + 1 and the
    // old text resumes at at + 3; in the result it resumes 274 characters after the start.
    const auto at = content.find("(pw)");
    EXPECT_EQ(migrated.substr(0, at + 1), content.substr(0, at + 1));
    EXPECT_EQ(migrated.substr(at + 1 + 274), content.substr(at + 3));
}

}  // namespace
}  // namespace hlx::quilexit
