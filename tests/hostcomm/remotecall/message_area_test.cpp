// The caller's message area: whole entries while they fit (remote-command
// server), entries cut at the area's end (FVDCROCW), and never a byte past
// the size the caller set.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "base/message_numbers.h"
#include "base/message_text.h"
#include "remotecall/message_area.h"
#include "support/log_file.h"

namespace hlx::remotecall {
namespace {

constexpr unsigned char kGuard = 0xEE;

// An area of `size` bytes with guard bytes behind it.
struct Area {
    explicit Area(std::uint16_t size) : bytes(size + 16u, kGuard) {
        bytes[0] = static_cast<unsigned char>(size & 0xFF);
        bytes[1] = static_cast<unsigned char>(size >> 8);
        if (size >= 6) bytes[2] = bytes[3] = bytes[4] = bytes[5] = 0x55;  // stale header words
        this->size = size;
    }
    std::uint16_t word(std::size_t at) const { return static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8)); }
    std::uint16_t used() const { return word(2); }
    std::uint16_t count() const { return word(4); }
    bool guardsIntact() const {
        for (std::size_t i = std::max<std::size_t>(size, 2); i < bytes.size(); ++i)
            if (bytes[i] != kGuard) return false;
        return true;
    }
    std::string text(std::size_t at, std::size_t length) const {
        return std::string(reinterpret_cast<const char*>(bytes.data()) + at, length);
    }
    std::vector<unsigned char> bytes;
    std::uint16_t size;
};

AreaMessage message(const std::string& id, std::uint16_t severity, const std::string& text) {
    return {severity, "15", id, text};
}

int count180() {
    const std::string wanted = diag::messageText(msg::kMessageAreaTooSmall);
    int count = 0;
    for (const auto& line : test::errorLogLines()) count += test::logText(line) == wanted;
    return count;
}

// Message 180 logged since the test began.
class MessageAreaTest : public ::testing::Test {
protected:
    bool logged180() const { return count180() > before_; }

private:
    int before_ = count180();
};

TEST_F(MessageAreaTest, WholeEntriesAreLaidOutAsTheCallerReadsThem) {
    Area area(100);
    MessageArea messages(area.bytes.data());
    ASSERT_TRUE(messages.appendWhole(message("CPF9897", 30, "Diagnostic 1")));
    ASSERT_TRUE(messages.appendWhole(message("CPF9898", 40, "End")));
    EXPECT_EQ(area.count(), 2);
    EXPECT_EQ(area.used(), 6 + (12 + 13) + (3 + 13));
    EXPECT_EQ(area.word(6), 12 + 13);  // entry length
    EXPECT_EQ(area.word(8), 30);       // severity
    EXPECT_EQ(area.text(10, 2 + 7 + 12), "15CPF9897Diagnostic 1");
    EXPECT_EQ(area.word(31), 3 + 13);
    EXPECT_EQ(area.text(35, 12), "15CPF9898End");
    EXPECT_FALSE(logged180());
    EXPECT_TRUE(area.guardsIntact());
}

TEST_F(MessageAreaTest, AnAreaOfSixTakesNoEntryAndSaysSo) {
    Area area(6);
    MessageArea messages(area.bytes.data());
    EXPECT_FALSE(messages.appendWhole(message("CPF9897", 30, "Diagnostic 1")));
    EXPECT_FALSE(messages.appendWhole(message("CPF9898", 40, "End")));
    EXPECT_TRUE(logged180());
    EXPECT_EQ(area.used(), 6);
    EXPECT_EQ(area.count(), 0);
    EXPECT_TRUE(area.guardsIntact());
}

TEST_F(MessageAreaTest, AfterTheFirstEntryThatDoesNotFitNoneIsAppended) {
    // Room for the first entry (6 + 16) but not the 40-character second; the
    // short third would fit but comes after it.
    Area area(30);
    MessageArea messages(area.bytes.data());
    EXPECT_TRUE(messages.appendWhole(message("CPF0001", 10, "one")));
    EXPECT_FALSE(messages.appendWhole(message("CPF0002", 10, std::string(40, 'x'))));
    EXPECT_FALSE(messages.appendWhole(message("CPF0003", 10, "")));
    EXPECT_TRUE(logged180());
    EXPECT_EQ(area.count(), 1);
    EXPECT_EQ(area.used(), 22);
    EXPECT_TRUE(area.guardsIntact());
}

TEST_F(MessageAreaTest, AnEmptyListClearsTheHeader) {
    Area area(50);
    MessageArea(area.bytes.data()).clear();
    EXPECT_EQ(area.used(), 6);
    EXPECT_EQ(area.count(), 0);
}

TEST_F(MessageAreaTest, AreasTooSmallForTheirHeaderAreNotWritten) {
    for (std::uint16_t size : {0, 1, 5}) {
        Area area(size);
        MessageArea messages(area.bytes.data());
        messages.clear();
        messages.appendWhole(message("CPF9898", 40, "End"));
        messages.appendCut(message("CPF9898", 40, "End"));
        EXPECT_TRUE(area.guardsIntact()) << size;
        EXPECT_EQ(area.word(0), size);
    }
}

TEST_F(MessageAreaTest, CutEntriesEndAtTheAreaAndNothingFollows) {
    // 6 + 25 for the first, then 19 bytes left of 50: the 40-character text
    // is cut to 19 - 13 = 6 characters; the third finds no room.
    Area area(50);
    MessageArea messages(area.bytes.data());
    messages.appendCut(message("CPF0001", 10, "twelve chars"));
    messages.appendCut(message("CPF0002", 20, std::string(40, 'y')));
    EXPECT_FALSE(logged180());
    messages.appendCut(message("CPF0003", 30, "late"));
    EXPECT_TRUE(logged180());
    EXPECT_EQ(area.count(), 2);
    EXPECT_EQ(area.used(), 50);
    EXPECT_EQ(area.word(31), 19);  // the cut entry's length: all that was left
    EXPECT_EQ(area.word(33), 20);
    EXPECT_EQ(area.text(35, 15), "15CPF0002yyyyyy");
    EXPECT_TRUE(area.guardsIntact());
}

TEST_F(MessageAreaTest, CutEntriesNeedFifteenBytes) {
    // 6 + 16 = 22 used; 14 left of 36: not appended.
    Area area(36);
    MessageArea messages(area.bytes.data());
    messages.appendCut(message("CPF0001", 10, "one"));
    messages.appendCut(message("CPF0002", 10, "two"));
    EXPECT_TRUE(logged180());
    EXPECT_EQ(area.count(), 1);
    EXPECT_EQ(area.used(), 22);
    EXPECT_TRUE(area.guardsIntact());
}

}  // namespace
}  // namespace hlx::remotecall
