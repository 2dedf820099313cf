// The field reply of a display file read through bounded views: a sound
// field made by hand byte by byte (EBCDIC, big-endian, the layout of
// hlx/tool_display_replies.h), then each of its offsets and lengths bent to
// leave its item or block - every one is refused, none is read past. And the
// host texts: blanks and control characters never split a line.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "field_record.h"
#include "hlx4impo.h"
#include "host_texts.h"

namespace hlx::test {
namespace {

using Bytes = std::vector<unsigned char>;
using impo::BadReply;
using impo::ByteView;

void put16(Bytes& b, std::size_t at, unsigned v) {
    b[at] = static_cast<unsigned char>(v >> 8);
    b[at + 1] = static_cast<unsigned char>(v);
}

// Block K: the information item of an input field with a validity list
// ("%" keyword, values "1" and "5" in 1-character places) and one choice
// item "Ab" with its mnemonic at 1.
struct FieldReply {
    Bytes k, entry = Bytes(78, 0x00);
    static constexpr std::size_t kChoice = 2 + 65;  // the choice item starts after the information item

    FieldReply() {
        Bytes info(2 + 65, 0x00);
        put16(info, 0, 65);
        info[4] = 4;                               // input field
        info[14] = 255;                            // characters
        put16(info, 18, 20);                       // P
        put16(info, 20, 10);
        put16(info, 24, 30);                       // Q from the item
        put16(info, 26, 38);                       // D from the item
        put16(info, 30, 8);
        put16(info, 38, 7);
        put16(info, 40, 1);                        // one keyword
        info[42] = 0x6C;                           // "%"
        put16(info, 43, 45);                       // its data
        put16(info, 45, 14);                       // "%" data: length 14 ...
        info[47] = 1;                              // VALUES
        put16(info, 49, 2);
        put16(info, 53, 1);
        put16(info, 55, 2);                        // text length
        info[57] = 0xF1;                           // "1"
        info[58] = 0xF5;                           // "5"
        Bytes choice(2 + 18, 0x40);
        put16(choice, 0, 18);                      // 16 + "Ab"
        put16(choice, 2, 1);                       // mnemonic at 1
        put16(choice, 4, 1);
        choice[18] = 0xC1;                         // "A"
        choice[19] = 0x82;                         // "b"
        k = info;
        k.insert(k.end(), choice.begin(), choice.end());
        put16(entry, 8, 0);                        // information item 0
        put16(entry, 20, 1);                       // one choice
        put16(entry, 22, 1);                       // from item 1
        put16(entry, 26, 1);
        std::fill(entry.begin() + 32, entry.begin() + 42, 0x40);
        entry[32] = 0xD6;                          // "OPT"
        entry[33] = 0xD7;
        entry[34] = 0xE3;
        entry[42] = 3;
        entry[43] = 80;                            // attribute in column 80: line 4, column 1
        entry[60] = 0x20;
    }

    // Reads everything the writer reads of this field.
    std::string read() const {
        const ByteView kv(k.data(), k.size());
        const impo::Field f = impo::readField(ByteView(entry.data(), entry.size()), kv);
        const auto values = impo::keywordData(f, 0x6C);
        if (!values) return "no values";
        const std::size_t length = values->u16(10);
        const std::string text(reinterpret_cast<const char*>(values->bytes(12, length)), length);
        return f.name + "|" + std::to_string(f.line) + "," + std::to_string(f.column) + "|" +
               std::to_string(text.size()) + "|" + impo::choiceText(impo::kItem(kv, f.firstChoice));
    }
};

class ReplyBounds : public ::testing::Test {
protected:
    void SetUp() override { IMDspfCCSID = 37; }
};

TEST_F(ReplyBounds, ASoundFieldIsReadWhole) {
    EXPECT_EQ(FieldReply().read(), "OPT       |4,1|2|V &Ab D D D D ");
}

TEST_F(ReplyBounds, EveryOffsetAndLengthThatLeavesItsPlaceIsRefused) {
    const std::vector<std::pair<const char*, std::function<void(FieldReply&)>>> cases = {
        {"information item index past K", [](FieldReply& r) { put16(r.entry, 8, 7); }},
        {"information item longer than K", [](FieldReply& r) { put16(r.k, 0, 900); }},
        {"P past the item", [](FieldReply& r) { put16(r.k, 18, 66); }},
        {"Q past the item", [](FieldReply& r) { put16(r.k, 24, 70); }},
        {"D past the item", [](FieldReply& r) { put16(r.k, 26, 67); }},
        {"keyword entries past the item", [](FieldReply& r) { put16(r.k, 40, 30); }},
        {"keyword data past the item", [](FieldReply& r) { put16(r.k, 43, 200); }},
        {"values longer than their data", [](FieldReply& r) { put16(r.k, 55, 40); }},
        {"choice item past K", [](FieldReply& r) { put16(r.entry, 22, 2); }},
        {"choice item shorter than its fixed part", [](FieldReply& r) { put16(r.k, FieldReply::kChoice, 10); }},
        {"choice item longer than K", [](FieldReply& r) { put16(r.k, FieldReply::kChoice, 60); }},
        {"K cut inside the choice", [](FieldReply& r) { r.k.resize(r.k.size() - 1); }},
    };
    for (const auto& [what, bend] : cases) {
        FieldReply reply;
        bend(reply);
        EXPECT_THROW(reply.read(), BadReply) << what;
    }
}

TEST_F(ReplyBounds, HostTextsStayOneTokenOfOneLine) {
    struct Case {
        Bytes host;
        bool trim;
        std::string expected;
    };
    const Case cases[] = {
        {{0xC1, 0x40, 0xC2}, true, "A\x1F" "B"},                 // a blank inside
        {{0xC1, 0x25, 0xC2}, true, "A\x1F" "B"},                 // EBCDIC line feed
        {{0xC1, 0x0D, 0x05, 0xC2}, true, "A\x1F\x1F" "B"},       // carriage return, tab
        {{0xC1, 0x40, 0x40}, true, "A"},                         // trailing blanks cut
        {{0xC1, 0x40, 0x40}, false, "A\x1F\x1F"},                // ... or kept as marks
        {{0x40, 0x40, 0x40, 0x40, 0x40}, true, "\x1F\x1F\x1F\x1F\x1F"},  // all blank: its length in marks
        {{}, true, "\x1F"},                                      // empty: still a value
    };
    for (const Case& c : cases)
        EXPECT_EQ(impo::convertHostText(c.host.data(), c.host.size(), 0, c.trim), c.expected);
}

}  // namespace
}  // namespace hlx::test
