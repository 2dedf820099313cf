// Source members saved from and restored into workstation files against
// halixsim: line ends of every kind, trailing blanks, empty lines, a file of
// several blocks, double-byte and UTF-8 text, binary members with FF bytes and
// a file without a record length, lines longer than the record, a save
// refused in its second block, the cached copy, the host's failures, and
// restores that fail half-way (connection dropped, full disk, a folder that
// refuses new files, a symbolic link) with the workstation file left byte for
// byte. Expected texts are written by hand from the fixture and the inputs.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "hapi_fixture.h"
#include "hlx4recl.h"
#include "support/run_program.h"

namespace hlx::test {
namespace {

namespace fs = std::filesystem;

class SourceTransfer : public HapiTest {
protected:
    void SetUp() override {
        HapiTest::SetUp();
        folder = sandboxPath("work");
        fs::create_directories(folder);
        platform::setEnv("CODECACHEDIR", sandboxPath("cache"));
    }

    std::string at(const std::string& name) const { return folder + "/" + name; }

    int save(const std::string& member, const std::string& content, std::uint32_t flags = 0,
             const char* file = "QRPGSRC") {
        writeFile(at("in.txt"), content);
        return QVDESaveAsciiFile("HLXDATA", file, member.c_str(), at("in.txt").c_str(), nullptr, 0, 0, 0, nullptr,
                                 flags);
    }
    int restore(const std::string& member, const std::string& path, std::uint32_t flags = 0,
                const char* file = "QRPGSRC", const char* library = "HLXDATA") {
        return QVDERestoreAsciiFile(library, file, member.c_str(), path.c_str(), nullptr, 0, 0, 0, nullptr, flags);
    }
    // The member restored into a new file.
    std::string restored(const std::string& member, std::uint32_t flags = 0) {
        fs::remove(at("out.txt"));
        EXPECT_EQ(restore(member, at("out.txt"), flags), RECL_OK) << member << host->log();
        return readFile(at("out.txt"));
    }
    int saveBinary(const char* file, const char* member, const std::string& content) {
        writeFile(at("in.bin"), content);
        return QVDESaveBinFile("HLXDATA", file, member, at("in.bin").c_str(), nullptr, 0, 0, 0, nullptr, 0);
    }
    std::string restoredBinary(const char* file, const char* member) {
        fs::remove(at("out.bin"));
        EXPECT_EQ(QVDERestoreBinFile("HLXDATA", file, member, at("out.bin").c_str(), nullptr, 0, 0, 0, nullptr, 0),
                  RECL_OK);
        return readFile(at("out.bin"));
    }

    // Entries of the folder that a restore could have left: new files
    // (".NAME.XXXXXX") and backups.
    std::vector<std::string> strayEntries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) {
            const std::string name = e.path().filename().string();
            if (name[0] == '.' || name.find("BACKUP") != std::string::npos) names.push_back(name);
        }
        return names;
    }

    int transferCalls() const { return programCalls("QVDESAPI"); }

    std::string folder;
};

// The fixture's HLXDATA/QRPGSRC(HELLO), one line per record, no line end after the last.
const std::string kHello =
    "**free\n// Greets the user of the job.\ndcl-s text char(30) inz('Hello from Halix');\ndsply text;\n"
    "*inlr = *on;";

TEST_F(SourceTransfer, SavedTextComesBackLineForLineWithLfLineEnds) {
    startAndSelect();
    EXPECT_EQ(restored("HELLO"), kHello);
    struct Case {
        const char* what;
        std::string file, restored;
    };
    const Case cases[] = {
        {"CR LF, LF and CR mixed", "one\r\ntwo\nthree\rfour\r\n\r\nsix", "one\ntwo\nthree\nfour\n\nsix"},
        {"a lone CR keeps the next byte; CR CR is two line ends", "a\rb\r\rc", "a\nb\n\nc"},
        {"LF with a final line end", "x\ny\n", "x\ny\n"},
        {"CR LF with a final line end", "x\r\ny\r\n", "x\ny\n"},
        {"a final CR", "x\r", "x\n"},
        {"empty lines only", "\n\n", "\n\n"},
        {"trailing blanks cannot come back, leading ones do", "keep   \n   lead\n", "keep\n   lead\n"},
        {"an empty file", "", ""},
        {"the DOS end-of-file byte is not text", "a\r\nb\x1A", "a\nb"},
        {"a NUL byte is text", std::string("a\0b\n", 4), std::string("a\0b\n", 4)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(save("HELLO", c.file), RECL_OK);
        EXPECT_EQ(restored("HELLO"), c.restored);
    }
    // A member that does not exist yet is created by the save.
    ASSERT_EQ(save("NEWONE", "created\n"), RECL_OK);
    EXPECT_EQ(restored("NEWONE"), "created\n");
}

// 1000 lines of 60 characters with CR LF (62000 bytes): three blocks each
// way, the lines at the block boundaries neither cut nor joined. With a
// first line of 43 characters the first byte of a line end's separator
// FF FF is the last byte a full block (28316) could hold: the block ends
// before it, as a single FF would end the text for the host.
TEST_F(SourceTransfer, AFileOfSeveralBlocksKeepsEveryLine) {
    startAndSelect();
    for (const std::size_t firstLength : {60u, 43u}) {
        SCOPED_TRACE(firstLength);
        std::string file, expected;
        for (int i = 0; i < 1000; ++i) {
            char number[8];
            std::snprintf(number, sizeof number, "%04d", i);
            std::string line = "L" + std::string(number) + std::string(55, static_cast<char>('a' + i % 26));
            if (i == 0) line.resize(firstLength);
            file += line + "\r\n";
            expected += line + "\n";
        }
        const int before = transferCalls();
        ASSERT_EQ(save("BIG", file), RECL_OK);
        EXPECT_EQ(transferCalls() - before, 3);
        const std::string back = restored("BIG");
        EXPECT_EQ(transferCalls() - before, 6);
        EXPECT_EQ(back.size(), expected.size());
        EXPECT_TRUE(back == expected) << "the lines differ";
    }
}

// Lines longer than the member's 80 characters: refused unless the flag
// asks to cut them (3003); a line longer than a whole block goes in parts.
TEST_F(SourceTransfer, ALineLongerThanTheRecordGives3003OnlyWithTheFlag) {
    startAndSelect();
    const std::string long100(100, 'x'), longerThanABlock(30000, 'y');
    EXPECT_EQ(save("HELLO", "ok\n" + long100 + "\n"), RECL_RC_OTHER_MESSAGE);
    EXPECT_EQ(restored("HELLO"), kHello) << "the refused block changed the member";
    EXPECT_EQ(save("HELLO", "ok\n" + long100 + "\n", RECL_CUT_LONG_LINES), RECL_RC_LINE_TRUNCATED);
    EXPECT_EQ(restored("HELLO"), "ok\n" + std::string(80, 'x') + "\n");

    const int before = transferCalls();
    EXPECT_EQ(save("LONG", "a\n" + longerThanABlock + "\nz", RECL_CUT_LONG_LINES), RECL_RC_LINE_TRUNCATED);
    EXPECT_EQ(transferCalls() - before, 2);
    EXPECT_EQ(restored("LONG"), "a\n" + std::string(80, 'y') + "\nz");
    EXPECT_EQ(save("LONG2", longerThanABlock), RECL_RC_OTHER_MESSAGE);
}

// The transfer also tells the workstation CCSID (WsCCSID): the code page the
// run is given, 1208.
TEST_F(SourceTransfer, Utf8TextWithGermanJapaneseAndTheEuroSign) {
    platform::setEnv("HLX_ANSI_CODEPAGE", "1208");
    startAndSelect({"--job-ccsid", "1399"});
    // Grüße, €5 / 日本語 and text
    const std::string file = "Gr\xC3\xBC\xC3\x9F" "e, \xE2\x82\xAC" "5\r\n\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E and text\n";
    ASSERT_EQ(save("HELLO", file), RECL_OK);
    EXPECT_EQ(WsCCSID, 1208);
    EXPECT_EQ(HostCCSID, 1399);
    EXPECT_EQ(restored("HELLO"),
              "Gr\xC3\xBC\xC3\x9F" "e, \xE2\x82\xAC" "5\n\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E and text\n");
}

TEST_F(SourceTransfer, ADoubleByteLineOfAShiftJisWorkstation) {
    platform::setEnv("HLX_ANSI_CODEPAGE", "932");
    startAndSelect({"--job-ccsid", "5035"});
    // 日本語 in Shift-JIS between single-byte text.
    const std::string file = "A \x93\xFA\x96\x7B\x8C\xEA B\r\nplain\r\n";
    ASSERT_EQ(save("HELLO", file), RECL_OK);
    EXPECT_EQ(restored("HELLO"), "A \x93\xFA\x96\x7B\x8C\xEA B\nplain\n");
}

// A member in CCSID 1399 with Japanese text, restored on a workstation in
// code page 1252: refused (6107, the file untouched) unless the caller
// accepts the loss; then the characters 1252 lacks become its substitute.
TEST_F(SourceTransfer, ARestoreThatLosesCharactersOnlyWhenAccepted) {
    std::string fixture = readFile(demoFixturePath());
    const std::string files = "\"files\": [";
    ASSERT_NE(fixture.find(files), std::string::npos);
    fixture.insert(fixture.find(files) + files.size(),
                   "\n    {\"library\": \"HLXDATA\", \"name\": \"QJPNSRC\", \"source\": true, \"dataLength\": 80, "
                   "\"ccsid\": 1399, \"format\": \"QJPNSRC\", \"members\": [{\"name\": \"NIHON\", \"lines\": "
                   "[\"A \\u65e5\\u672c B\", \"plain\"]}]},");
    writeFile(sandboxPath("japanese.json"), fixture);
    startAndSelect({"--job-ccsid", "1399"}, sandboxPath("japanese.json"));
    writeFile(at("mine.txt"), "mine\n");
    EXPECT_EQ(restore("NIHON", at("mine.txt"), 0, "QJPNSRC"), RECL_RC_CONVERSION);
    EXPECT_EQ(readFile(at("mine.txt")), "mine\n");
    for (const std::uint32_t flag : {RECL_ACCEPT_LOSS, RECL_ACCEPT_LOSS_TOO}) {
        writeFile(at("mine.txt"), "mine\n");
        EXPECT_EQ(restore("NIHON", at("mine.txt"), flag, "QJPNSRC"), RECL_RC_CONVERSION);
        const std::string back = readFile(at("mine.txt"));
        EXPECT_EQ(back.substr(0, 2), "A ");
        EXPECT_NE(back.find('\x1A'), std::string::npos) << back;
        EXPECT_EQ(back.substr(back.size() - 8), " B\nplain");
    }
    EXPECT_EQ(strayEntries(), std::vector<std::string>{});
}

// The option text "*EXT" of a restore is accepted and changes nothing: the
// records are split at the host's separators before they are converted,
// so there are no workstation separators to choose. A TXC file gets the
// same lines, as none of them ends with a blank (the blank that would
// become a carriage return: tests/dbinfo/source_text_test.cpp).
TEST_F(SourceTransfer, TheExtendedSeparatorsAndATxcFileGetTheMembersLines) {
    startAndSelect();
    const struct {
        const char* file;
        const char* option;
    } cases[] = {
        {"out.txt", "*EXT      "}, {"out.txt", "*EXT"}, {"NOTES.TXC", nullptr}, {"NOTES.TXC", "*EXT      "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " " + (c.option ? c.option : "(no option)"));
        fs::remove(at(c.file));
        ASSERT_EQ(QVDERestoreAsciiFile("HLXDATA", "QRPGSRC", "HELLO", at(c.file).c_str(), nullptr, 0, 0, 0, c.option, 0),
                  RECL_OK);
        EXPECT_EQ(readFile(at(c.file)), kHello);
    }
}

TEST_F(SourceTransfer, BinaryMembersComeBackByteForByte) {
    startAndSelect();
    // The fixture's HLXDATA/QBINSRC(LOGO): FF FF 00 7F, 10 to 6E, FF.
    std::string logo = "\xFF\xFF" + std::string(1, '\0') + "\x7F";
    for (int v = 0x10; v < 0x6F; ++v) logo.push_back(static_cast<char>(v));
    logo.push_back('\xFF');
    EXPECT_EQ(restoredBinary("QBINSRC", "LOGO"), logo);

    std::string every;
    for (int round = 0; round < 3; ++round)
        for (int v = 0; v < 256; ++v) every.push_back(static_cast<char>(v));
    every += "\xFF\xFF";
    const struct {
        const char* what;
        std::string content;
    } cases[] = {{"every byte value, ending with FF FF", every},
                 {"an exact multiple of the record length", std::string(160, '\xFF')},
                 {"three blocks", std::string(60000, '\xA5') + every},
                 {"an empty file", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(saveBinary("QBINSRC", "NEWBIN", c.content), RECL_OK);
        EXPECT_TRUE(restoredBinary("QBINSRC", "NEWBIN") == c.content);
    }

    // A file without a record length is given one by the first save.
    std::int32_t length = -1;
    ASSERT_EQ(GetRecordLength(&length, "HLXDATA", "QNEWSRC", "NEWMBR"), RECL_OK);
    EXPECT_EQ(length, 0);
    ASSERT_EQ(saveBinary("QNEWSRC", "NEWMBR", every), RECL_OK);
    ASSERT_EQ(GetRecordLength(&length, "HLXDATA", "QNEWSRC", "NEWMBR"), RECL_OK);
    EXPECT_EQ(length, 132);
    EXPECT_TRUE(restoredBinary("QNEWSRC", "NEWMBR") == every);
    ASSERT_EQ(GetRecordLength(&length, "*LIBL", "QRPGSRC", "HELLO"), RECL_OK);
    EXPECT_EQ(length, 80);
}

TEST_F(SourceTransfer, WhatTheHostOrTheWorkstationDoesNotHave) {
    startAndSelect();
    writeFile(at("mine.txt"), "my own work\n");
    struct Case {
        const char* library;
        const char* file;
        const char* member;
        int code;
    };
    const Case cases[] = {
        {"HLXDATA", "QRPGSRC", "NOSUCH", RECL_RC_MEMBER_NOT_FOUND},
        {"HLXDATA", "NOFILE", "HELLO", RECL_RC_FILE_NOT_FOUND},
        {"NOLIB", "QRPGSRC", "HELLO", RECL_RC_LIBRARY_NOT_FOUND},
        {"HLXDATA", "CUSTF", "CUSTF", RECL_RC_OTHER_MESSAGE},     // not a source file
        {"HLXDATA", "QRPGSRC", "TOOLONGNAME", HAPI_RC_BAD_NAME},  // never cut to another member
        {"HLXDATA", "QRPGSRC", "../HELLO", HAPI_RC_BAD_NAME},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.library) + "/" + c.file + "(" + c.member + ")");
        EXPECT_EQ(restore(c.member, at("mine.txt"), 0, c.file, c.library), c.code);
        EXPECT_EQ(readFile(at("mine.txt")), "my own work\n");
        std::int32_t length = -1;
        if (c.code != HAPI_RC_BAD_NAME && std::string(c.member) != "NOSUCH") {
            EXPECT_EQ(GetRecordLength(&length, c.library, c.file, c.member), c.code);
        }
    }
    EXPECT_EQ(strayEntries(), std::vector<std::string>{});
    // A save of a workstation file that is not there.
    EXPECT_EQ(QVDESaveAsciiFile("HLXDATA", "QRPGSRC", "HELLO", at("none.txt").c_str(), nullptr, 0, 0, 0, nullptr, 0),
              1002);
    // A cache path never leaves the cache folder.
    EXPECT_EQ(restore("HELLO", at("mine.txt"), RECL_USE_CACHE, "QRPGSRC", ".."), HAPI_RC_BAD_NAME);
    EXPECT_EQ(restored("HELLO"), kHello);
}

// A restore that fails half-way: the connection dropped before the second
// block, a symbolic link at the file's name, a full disk, a folder that takes
// no new file. The user's file stays byte for byte, nothing is left beside it.
TEST_F(SourceTransfer, ARestoreThatFailsLeavesTheFileAsItWas) {
    startAndSelect({"--drop-restore-block", "2"});
    std::string big;
    for (int i = 0; i < 1000; ++i) big += "line " + std::to_string(i) + std::string(50, '=') + "\n";
    ASSERT_EQ(save("BIG", big), RECL_OK);
    const std::string mine = "my own work\r\nnot on the host\r\n";
    writeFile(at("mine.txt"), mine);
    EXPECT_NE(restore("BIG", at("mine.txt")), RECL_OK);
    EXPECT_EQ(readFile(at("mine.txt")), mine);
    EXPECT_EQ(strayEntries(), std::vector<std::string>{});

    // A symbolic link is not followed: refused before anything is asked.
    writeFile(at("target.txt"), mine);
    ASSERT_EQ(::symlink(at("target.txt").c_str(), at("link.txt").c_str()), 0);
    const int before = transferCalls();
    EXPECT_EQ(restore("HELLO", at("link.txt")), 1005);
    EXPECT_EQ(transferCalls(), before);
    EXPECT_TRUE(fs::is_symlink(at("link.txt")));
    EXPECT_EQ(readFile(at("target.txt")), mine);

    // Full disk and a folder without new files, in a process of its own under the fault shim.
    const struct {
        const char* what;
        std::string fault;
        const char* code;
    } faults[] = {
        {"a full disk", "HLX_FAULT_DISK_FULL=/.mine.txt.:40", "1112\n"},
        {"a folder that refuses new files", "HLX_FAULT_READONLY_FOLDER=" + folder, "1005\n"},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.what);
        const ProgramResult run = runUnderFaultShim({buildProgram("source_restore_probe"), kTcpHost, "HLXDEMO",
                                                     "DEMOPASS", "HLXDATA", "QRPGSRC", "HELLO", at("mine.txt")},
                                                    {f.fault});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_EQ(run.output, f.code);
        EXPECT_EQ(readFile(at("mine.txt")), mine);
        EXPECT_EQ(strayEntries(), std::vector<std::string>{});
    }
    // Without faults the same restore replaces the file, keeping its mode.
    ::chmod(at("mine.txt").c_str(), 0640);
    EXPECT_EQ(restore("HELLO", at("mine.txt")), RECL_OK);
    EXPECT_EQ(readFile(at("mine.txt")), kHello);
    struct stat st {};
    ::stat(at("mine.txt").c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A save reaches the member only whole: one refused in its second block
// (a line too long there) leaves it record for record; one of several
// blocks replaces it whole, and so does a short one after it.
TEST_F(SourceTransfer, ASaveRefusedInALaterBlockLeavesTheMemberAsItWas) {
    startAndSelect();
    std::string lines, others;  // 600 lines of 60 characters: about 456 fill the first block
    for (int i = 0; i < 600; ++i) {
        lines += "line " + std::to_string(1000 + i) + std::string(51, '-') + "\n";
        others += "LINE " + std::to_string(1000 + i) + std::string(51, '+') + "\n";
    }
    ASSERT_EQ(save("HELLO", lines), RECL_OK);
    EXPECT_TRUE(restored("HELLO") == lines) << "the member differs from the file saved";

    const int before = transferCalls();
    EXPECT_EQ(save("HELLO", others + std::string(100, 'x') + "\n"), RECL_RC_OTHER_MESSAGE);
    EXPECT_EQ(transferCalls() - before, 2) << "not refused in its second block";
    EXPECT_TRUE(restored("HELLO") == lines) << "the refused save changed the member";

    ASSERT_EQ(save("HELLO", "short\n"), RECL_OK);
    EXPECT_EQ(restored("HELLO"), "short\n");
}

// With the cache flag a restore is answered from the copy of the member when
// there is one; a save always goes to the host and renews the copy.
TEST_F(SourceTransfer, TheCachedCopyAnswersRestoresButNeverASave) {
    startAndSelect();
    EXPECT_EQ(restored("HELLO", RECL_USE_CACHE), kHello);
    int calls = transferCalls();
    EXPECT_EQ(restored("HELLO", RECL_USE_CACHE), kHello);
    EXPECT_EQ(transferCalls(), calls) << "the copy answered";
    EXPECT_EQ(restored("HELLO", RECL_USE_CACHE | RECL_REFRESH), kHello);
    EXPECT_GT(transferCalls(), calls);

    calls = transferCalls();
    ASSERT_EQ(save("HELLO", "changed\n", RECL_USE_CACHE), RECL_OK);
    EXPECT_GT(transferCalls(), calls) << "the save went to the host";
    calls = transferCalls();
    EXPECT_EQ(restored("HELLO", RECL_USE_CACHE), "changed\n");
    EXPECT_EQ(transferCalls(), calls);
    EXPECT_EQ(restored("HELLO"), "changed\n");
}

}  // namespace
}  // namespace hlx::test
