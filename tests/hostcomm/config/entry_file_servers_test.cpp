/*
 * Runs small text files through a reader that splits them into entries, each a DEFINE_ keyword
 * followed by fields such as NAME(value). A test writes a file into the sandbox, loads it through
 * a subclass that supplies the path, then walks it with the keyword call on the outside and the
 * field call on the inside, where an empty string ends either loop. The entries are compared as
 * plain string lists, and the failing loads are also judged by the messages they leave in the
 * error log. Loading comes before walking, since both calls move one cursor that a load sets to
 * the start.
 */
#include "hlx4wvc9_cpp.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>

#include "base/error_log.h"
#include "base/message_text.h"
#include "support/log_file.h"

namespace {

using hlx::test::errorLogLines;
using hlx::test::logText;
using hlx::test::sandboxPath;
using hlx::test::writeFile;

// Overrides only the path lookup, so loading and tokenising stay the base class's own code. The
// path can change between two loads, which lets one reader load a good file first and then meet an
// empty path.
class FileReader : public EntryFileServers {
public:
    explicit FileReader(std::string path) : path_(std::move(path)) {}
    std::string locateInputFile() const override { return path_; }
    void setPath(std::string path) { path_ = std::move(path); }

private:
    std::string path_;
};

// One entry as the reader hands it out: the keyword text, then each field
// followed by its value.
using Entry = std::vector<std::string>;

// Walks from the reader's current position to the end and does not rewind, so draining the same
// reader again gives entries only after another load.
std::vector<Entry> drain(EntryFileServers& reader) {
    std::vector<Entry> entries;
    for (auto keyword = reader.getNextEntryKeyword(); !keyword.empty();
         keyword = reader.getNextEntryKeyword()) {
        Entry entry{keyword};
        for (auto field = reader.getNextValueField(); !field.empty(); field = reader.getNextValueField()) {
            entry.push_back(field);
            // The value is cut out of the field text by a static call, so it does not move the
            // cursor. An empty value is pushed too, which keeps fields and values in pairs: X()
            // adds "X()" and "".
            entry.push_back(EntryFileServers::getNextValue(field));
        }
        entries.push_back(entry);
    }
    return entries;
}

std::vector<Entry> parse(const std::string& content) {
    const std::string path = sandboxPath("entries.txt");
    writeFile(path, content);
    FileReader reader(path);
    // EXPECT and not ASSERT, because an ASSERT macro returns without a value and does not compile
    // in a function that returns one.
    EXPECT_EQ(reader.loadInputFile(), 1);
    return drain(reader);
}

// Leaves out the begin banner, so a test can compare the whole list, and with it the order and
// number of messages.
std::vector<std::string> logTexts() {
    std::vector<std::string> texts;
    for (const auto& line : errorLogLines())
        if (logText(line) != hlx::diag::kBeginBanner) texts.push_back(logText(line));
    return texts;
}

struct ParseCase {
    const char* name;
    std::string content;
    std::vector<Entry> expected;
};

TEST(EntryFileServers, TokenisingRules) {
    const std::string longValue(200000, 'x');
    // An expected entry reads keyword, field, value, field, value. In the case where a value holds
    // a keyword, the word "DEFINE_FILE)" starts a new entry: the open TEXT(see is dropped, and the
    // closing parenthesis stays in the new keyword text.
    const std::vector<ParseCase> cases = {
        {"only comments and blank lines", "// a comment\n\n   \t\n// DEFINE_USER X(Y)\n", {}},
        {"comment after a field", "DEFINE_USER  REMOTE_USER_NAME(ABC) // DEFINE_FILE X(Y)\n",
         {{"DEFINE_USER", "REMOTE_USER_NAME(ABC)", "ABC"}}},
        {"value over two lines with runs of blanks",
         "DEFINE_FILE FILE_ALIAS_NAME(F1)\n   TEXT(Payroll    master\n      file)\n",
         {{"DEFINE_FILE", "FILE_ALIAS_NAME(F1)", "F1", "TEXT(Payroll master file)",
           "Payroll master file"}}},
        {"nested parentheses balance", "DEFINE_FILE TEXT(a(b)c) X(1)",
         {{"DEFINE_FILE", "TEXT(a(b)c)", "a(b)c", "X(1)", "1"}}},
        {"unbalanced field at the end is dropped", "DEFINE_FILE A(1) TEXT(open\nto the end",
         {{"DEFINE_FILE", "A(1)", "1"}}},
        {"stray words before a keyword", "junk DEFINE_FILE A(1)", {{"junk DEFINE_FILE", "A(1)", "1"}}},
        {"a value holding a keyword ends the entry",
         "DEFINE_FILE A(1) TEXT(see DEFINE_FILE) B(2)",
         {{"DEFINE_FILE", "A(1)", "1"}, {"DEFINE_FILE)", "B(2)", "2"}}},
        {"empty value and keyword without parentheses",
         "DEFINE_USER REMOTE_USER_NAME() REMOTE_USER_NAME  and  more (v)",
         {{"DEFINE_USER", "REMOTE_USER_NAME()", "", "REMOTE_USER_NAME and more (v)", "v"}}},
        {"blanks inside the parentheses are trimmed", "DEFINE_SERVER TEXT(  a  b  ) X( )",
         {{"DEFINE_SERVER", "TEXT( a b )", "a b", "X( )", ""}}},
        {"close before open gives an empty value", "DEFINE_SERVER X)(", {{"DEFINE_SERVER", "X)(", ""}}},
        {"CRLF line ends and tabs", "DEFINE_USER\r\n\tA(1)\r\n\tB(2 3)\r\nDEFINE_SERVER\r\n",
         {{"DEFINE_USER", "A(1)", "1", "B(2 3)", "2 3"}, {"DEFINE_SERVER"}}},
        {"DEFINE_USERSPACE is an entry keyword too", "DEFINE_USERSPACE A(1)",
         {{"DEFINE_USERSPACE", "A(1)", "1"}}},
        {"very long line kept whole", "DEFINE_FILE TEXT(" + longValue + ")",
         {{"DEFINE_FILE", "TEXT(" + longValue + ")", longValue}}},
    };
    for (const auto& c : cases) EXPECT_EQ(parse(c.content), c.expected) << c.name;
    // Checked once after all cases: even unbalanced fields and stray words are dropped or kept
    // without a message.
    EXPECT_TRUE(errorLogLines().empty());
}

// A((1) opens two parentheses and closes one, so the depth stays at one. B(2) and C(3) each open
// and close again and never bring it to zero, which leaves the first entry with its keyword alone.
TEST(EntryFileServers, FieldAfterUnbalancedWordsUntilTheFileEnds) {
    // A field that never balances swallows the rest of the entry, also the
    // lines after it, and the next keyword still starts a new entry.
    EXPECT_EQ(parse("DEFINE_FILE A((1) B(2)\nC(3)\nDEFINE_SERVER D(4)"),
              (std::vector<Entry>{{"DEFINE_FILE"}, {"DEFINE_SERVER", "D(4)", "4"}}));
}

TEST(EntryFileServers, MissingFileIsNoEntriesWithoutMessage) {
    FileReader reader(sandboxPath("no/such/file.txt"));
    // A missing file still returns 1, so the return value does not tell it from a file without
    // entries.
    EXPECT_EQ(reader.loadInputFile(), 1);
    EXPECT_TRUE(drain(reader).empty());
    EXPECT_TRUE(errorLogLines().empty());
}

TEST(EntryFileServers, EmptyPathKeepsTheWordsAndLogs193And104) {
    const std::string path = sandboxPath("entries.txt");
    writeFile(path, "DEFINE_USER A(1)\n");
    FileReader reader(path);
    ASSERT_EQ(reader.loadInputFile(), 1);
    reader.setPath("");
    // The load with an empty path reports 1 as well, but leaves the words of the earlier load in
    // place. Nothing was read between the two loads, so the full entry comes out below.
    EXPECT_EQ(reader.loadInputFile(), 1);
    EXPECT_EQ(drain(reader), (std::vector<Entry>{{"DEFINE_USER", "A(1)", "1"}}));
    EXPECT_EQ(logTexts(), (std::vector<std::string>{hlx::diag::messageText(193),
                                                    hlx::diag::messageText(104)}));
}

TEST(EntryFileServers, FileThatCannotBeOpenedLogs103And104) {
    // A socket in the file system exists but cannot be opened for reading,
    // even by root.
    const std::string path = sandboxPath("entries.sock");
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // Strictly less, because the copy below takes size() + 1 bytes to include the closing null.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    // Binding creates the file; the socket needs no listener for this test.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);

    FileReader reader(path);
    EXPECT_EQ(reader.loadInputFile(), 1);
    EXPECT_TRUE(drain(reader).empty());
    ::close(fd);
    EXPECT_EQ(logTexts(), (std::vector<std::string>{hlx::diag::messageText(103, {path}),
                                                    hlx::diag::messageText(104)}));
}

TEST(EntryFileServers, ReadFailureLogs106AndReturnsZero) {
    // A folder opens but fails on the first read.
    const std::string path = sandboxPath("a-folder");
    std::filesystem::create_directories(path);
    FileReader reader(path);
    // Of the loads in these tests only this one returns 0: the file was opened, but its contents
    // could not be read. Message 106 stands alone here, without the 104 that follows a failed
    // open.
    EXPECT_EQ(reader.loadInputFile(), 0);
    EXPECT_TRUE(drain(reader).empty());
    EXPECT_EQ(logTexts(), (std::vector<std::string>{hlx::diag::messageText(106, {path})}));
}

TEST(EntryFileServers, CopyHasItsOwnCursorAndReloadRestarts) {
    const std::string path = sandboxPath("entries.txt");
    writeFile(path, "DEFINE_USER A(1) DEFINE_SERVER B(2)");
    FileReader reader(path);
    ASSERT_EQ(reader.loadInputFile(), 1);
    EXPECT_EQ(reader.getNextEntryKeyword(), "DEFINE_USER");
    // Both readers now stand behind DEFINE_USER. The copy then moves past A(1) to the next entry,
    // while the original must still offer A(1).
    FileReader copy = reader;
    EXPECT_EQ(copy.getNextValueField(), "A(1)");
    EXPECT_EQ(copy.getNextEntryKeyword(), "DEFINE_SERVER");
    EXPECT_EQ(reader.getNextValueField(), "A(1)");  // the original did not move
    // Without this reload the next keyword would be DEFINE_SERVER.
    ASSERT_EQ(reader.loadInputFile(), 1);
    EXPECT_EQ(reader.getNextEntryKeyword(), "DEFINE_USER");
}

TEST(EntryFileServers, BinaryJunkNeverCrashes) {
    std::string junk;
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    unsigned state = 12345;
    for (int i = 0; i < 100000; ++i) {
        state = state * 1103515245u + 12345u;
        junk += static_cast<char>(state >> 16);
    }
    // The length 19 counts every byte of the literal, nulls included. Without it the string would
    // end at the first null and be empty.
    junk += std::string("\0DEFINE_FILE\0 A(\0)\n", 19);
    const std::string path = sandboxPath("junk.txt");
    writeFile(path, junk);
    FileReader reader(path);
    EXPECT_EQ(reader.loadInputFile(), 1);
    drain(reader);
    // At the end both calls go on returning empty strings, which the loops of a caller rely on to
    // stop.
    EXPECT_EQ(reader.getNextEntryKeyword(), "");
    EXPECT_EQ(reader.getNextValueField(), "");
}

}  // namespace
