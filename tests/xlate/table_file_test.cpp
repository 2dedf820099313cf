// Table files are outside input: one that is truncated, lies about its
// length or points its indexes outside its map is refused with the engine's
// message and never read past.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "support/log_file.h"
#include "support/sandbox.h"
#include "table_cache.h"
#include "table_converter.h"

namespace hlx::xlate {
namespace {

using Table = std::vector<std::uint8_t>;

// Writes the low n bytes of v, lowest first, over bytes already there: 262 in four bytes is 06 01
// 00 00. The table must already reach at + n.
void putLe(Table& t, std::size_t at, std::uint32_t v, int n) {
    for (int k = 0; k < n; ++k) t[at + k] = static_cast<std::uint8_t>(v >> (8 * k));
}

// A single-byte table mapping every byte to itself plus one.
Table singleByteTable() {
    // Six header bytes and a map of 256 make 262, the length declared in the first four bytes.
    // Byte 255 wraps to 0 in the map.
    Table t(262);
    putLe(t, 0, 262, 4);
    for (int b = 0; b < 256; ++b) t[6 + b] = static_cast<std::uint8_t>(b + 1);
    return t;
}

// A 943-to-930 table with one row (lead 0x81) of two columns (0x40, 0x41).
Table doubleByteTable() {
    // The pair map starts at 1286 and holds two bytes for each column of its one row, so the file
    // is 1290 bytes.
    Table t(1286 + 2 * 2);
    putLe(t, 0, static_cast<std::uint32_t>(t.size()), 4);
    putLe(t, 70, 2, 2);
    putLe(t, 98, 0xFEFE, 2);
    putLe(t, 100, 0xFEFE, 2);
    for (int b = 0; b < 256; ++b) t[256 + b] = static_cast<std::uint8_t>(b);
    // Two indexes of 256 entries, lead bytes at 768 and trail bytes at 1024. 255 marks a byte with
    // no row or column, so just the entries set below lead into the map.
    std::fill(t.begin() + 768, t.begin() + 1280, 255);
    t[768 + 0x81] = 0;
    t[1024 + 0x40] = 0;
    t[1024 + 0x41] = 1;
    // Pair 0x81 0x41 is row 0, column 1, found at 1286 + 2 = 1288: 0x42 0x41.
    t[1286] = 0x40, t[1287] = 0x40, t[1288] = 0x42, t[1289] = 0x41;
    return t;
}

class TableFiles : public ::testing::Test {
protected:
    std::string dir = test::sandboxPath("tables");
    std::unique_ptr<TableCache> cache;  // listed on first use, as in the library

    void write(const std::string& name, const Table& bytes) {
        test::writeFile(dir + "/" + name, std::string(bytes.begin(), bytes.end()));
    }

    // The size of target on entry is the room offered, and on return it is the converted length.
    // If setUp fails, its code is returned and target is left as it was.
    int convert(CodePage from, CodePage to, const std::vector<std::uint8_t>& source,
                std::vector<std::uint8_t>& target) {
        // The cache is created once per test and reads the folder's listing on first use, so a
        // test writes its files before the first call.
        if (!cache) cache = std::make_unique<TableCache>(dir, nullptr, 1252);
        TableConverter converter(*cache, 1252);
        const int setUp = converter.setUp(from, to);
        if (setUp != 0) return setUp;
        std::uint32_t errors = 0, first = 0, length = 0;
        const int rc = converter.convert({source.data(), source.size(), target.data(), target.size()}, &errors,
                                         &first, &length);
        target.resize(length);
        return rc;
    }

    static bool logHas(const std::string& text) {
        const auto lines = test::errorLogLines();
        // The whole message has to match, not a part of it.
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& l) { return test::logText(l) == text; });
    }
};

TEST_F(TableFiles, SoundTablesConvert) {
    // The name is both code pages in four hex digits each: 37 is 0025 and 1252 is 04e4.
    write("002504e4.TBL", singleByteTable());
    write("03af03a2.TBL", doubleByteTable());
    std::vector<std::uint8_t> out(16);
    EXPECT_EQ(convert(37, 1252, {1, 2, 3}, out), 0);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{2, 3, 4}));
    out.assign(16, 0);
    EXPECT_EQ(convert(943, 930, {'a', 0x81, 0x41}, out), 0);
    // The table holds no shift bytes; the converter puts 0x0E and 0x0F around the pair.
    EXPECT_EQ(out, (std::vector<std::uint8_t>{'a', 0x0E, 0x42, 0x41, 0x0F}));
}

TEST_F(TableFiles, BrokenTablesAreRefused) {
    struct Case {
        const char* what;
        CodePage from, to;
        Table bytes;
    };
    // Each case has its own pair of code pages, so the broken files lie side by side under
    // different names.
    std::vector<Case> cases;
    {
        Table t = singleByteTable();
        t.resize(100);  // declares 262 bytes
        cases.push_back({"truncated single-byte table", 37, 1252, t});
    }
    {
        Table t = singleByteTable();
        putLe(t, 0, 50, 4);  // declares fewer bytes than its map needs
        cases.push_back({"length below the map", 37, 850, t});
    }
    cases.push_back({"shorter than its header", 37, 437, Table{1, 0, 0}});
    {
        Table t = singleByteTable();
        // So near the 32-bit limit that adding 16 to it in 32 bits gives 0.
        putLe(t, 0, 0xFFFFFFF0u, 4);
        cases.push_back({"huge declared length", 37, 819, t});
    }
    {
        Table t = doubleByteTable();
        // Row 7 of two columns would start at 1286 + 7 * 4 = 1314, beyond the 1290 bytes of the
        // file.
        t[768 + 0x82] = 7;  // a row past the map
        cases.push_back({"row past the map", 943, 939, t});
    }
    {
        Table t = doubleByteTable();
        // Columns 0 and 1 exist; column 2 of row 0 would be read at 1290, just past the end.
        t[1024 + 0x50] = 2;  // a column not below the row length
        cases.push_back({"column past the row", 943, 1399, t});
    }
    {
        Table t = doubleByteTable();
        t.resize(1000);
        // The declared length agrees with the file, so only the missing trail index at 1024 can
        // give this table away.
        putLe(t, 0, 1000, 4);
        cases.push_back({"double-byte table without its indexes", 943, 5026, t});
    }
    // All files are written before the first conversion, since the loop below shares one cache.
    for (const Case& c : cases) write(tableFileName(c.from, c.to), c.bytes);

    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> out(64, 0xAA);
        const std::vector<std::uint8_t> source = {0x81, 0x82, 'a', 0x81, 0x50};
        EXPECT_EQ(convert(c.from, c.to, source, out), 6101);
        std::string name = tableFileName(c.from, c.to);
        // The log shows the file name in capitals, while the code pages in the second message are
        // decimal.
        std::transform(name.begin(), name.end(), name.begin(), ::toupper);
        EXPECT_TRUE(logHas("CPXL: Conversion table " + name + " is invalid or corrupted."));
        EXPECT_TRUE(logHas("CPXL: Conversion from code page " + std::to_string(c.from) + " to code page " +
                           std::to_string(c.to) + " unsupported."));
    }
}

TEST_F(TableFiles, NamesInAnotherCaseAreFound) {
    // The case is the reverse of the name in SoundTablesConvert, so the lookup must ignore case
    // even where the file system does not.
    write("002504E4.tbl", singleByteTable());
    std::vector<std::uint8_t> out(4);
    EXPECT_EQ(convert(37, 1252, {7}, out), 0);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{8}));
}

}  // namespace
}  // namespace hlx::xlate
