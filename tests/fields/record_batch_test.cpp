// Many records through hlx4flds.h in one call: two records of a packed
// field (5,2; 3 bytes) and a null-capable character field (4 bytes, CCSID
// 37), 10 bytes apart with their null maps at offset 7 (0xF1 null, 0xF0
// not). The bytes are computed by hand from the packed format (a digit a
// nibble, sign nibble C or F positive and D negative) and CCSID 37's code chart.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "hlx4flds.h"

namespace {

using Bytes = std::vector<unsigned char>;

std::vector<HlxfField> twoFields() {
    std::vector<HlxfField> fields(2);
    std::strcpy(fields[0].name, "AMOUNT");
    fields[0].type = HLXF_TYPE_PACKED;
    fields[0].length = 5;
    fields[0].decimals = 2;
    fields[0].byteLength = 3;
    std::strcpy(fields[1].name, "NOTE");
    fields[1].type = HLXF_TYPE_CHARACTER;
    fields[1].length = 4;
    fields[1].offset = 3;
    fields[1].byteLength = 4;
    fields[1].ccsid = 37;
    fields[1].allowsNull = 1;
    return fields;
}

constexpr int kStride = 10;
constexpr int kNullMap = 7;

// 123.45 "AB", then -0.50 and the null value; byte 9 of each is not the
// codec's and stays zero.
const Bytes kRecords = {
    0x12, 0x34, 0x5C, 0xC1, 0xC2, 0x40, 0x40, 0xF0, 0xF0, 0x00,
    0x00, 0x05, 0x0D, 0x40, 0x40, 0x40, 0x40, 0xF0, 0xF1, 0x00,
};

TEST(RecordBatch, RecordsBecomeTheirCellsTexts) {
    const auto fields = twoFields();
    std::vector<char> text(64, '\x7F');
    size_t used = 0;
    std::vector<int> lengths(4, -1);
    Bytes cells(4, 0xEE);
    ASSERT_EQ(HLXF_Records_To_Text(fields.data(), 2, kRecords.data(), 2, kStride, kNullMap, 37, text.data(),
                                   text.size(), &used, lengths.data(), cells.data()),
              HLXF_OK);
    const std::string expected("123.45\0AB\0-0.50\0\0", 17);
    EXPECT_EQ(std::string(text.data(), used), expected);
    EXPECT_EQ(lengths, (std::vector<int>{6, 2, 5, 0}));
    EXPECT_EQ(cells, (Bytes{HLXF_CELL_VALUE, HLXF_CELL_VALUE, HLXF_CELL_VALUE, HLXF_CELL_NULL}));
}

TEST(RecordBatch, TooLittleRoomTellsTheRoomNeeded) {
    const auto fields = twoFields();
    char text[8];
    size_t used = 0;
    Bytes cells(4);
    EXPECT_EQ(HLXF_Records_To_Text(fields.data(), 2, kRecords.data(), 2, kStride, kNullMap, 37, text, sizeof text,
                                   &used, nullptr, cells.data()),
              HLXF_BUFFER_TOO_SMALL);
    EXPECT_EQ(used, 17u);
}

TEST(RecordBatch, CellsBecomeTheRecordsBytes) {
    const auto fields = twoFields();
    const std::string texts = "123.45AB-0.5";
    const std::vector<int> lengths{6, 2, 4, 0};
    const Bytes cells{HLXF_CELL_VALUE, HLXF_CELL_VALUE, HLXF_CELL_VALUE, HLXF_CELL_NULL};
    Bytes records(2 * kStride, 0xEE);
    int failed = 7;
    ASSERT_EQ(HLXF_Texts_To_Records(fields.data(), 2, texts.data(), lengths.data(), cells.data(), 2, 37,
                                    records.data(), kStride, kNullMap, &failed),
              HLXF_OK);
    EXPECT_EQ(failed, -1);
    Bytes expected = kRecords;
    expected[2] = 0x5F;  // a positive value is written with sign F
    EXPECT_EQ(records, expected);
}

TEST(RecordBatch, TheFirstCellThatDoesNotFitIsNamed) {
    const auto fields = twoFields();
    const std::string texts = "1.00ok1234.5x";  // 1234.5 has more digits than 5,2 allows
    const std::vector<int> lengths{4, 2, 6, 1};
    const Bytes cells(4, HLXF_CELL_VALUE);
    Bytes records(2 * kStride);
    int failed = -1;
    EXPECT_EQ(HLXF_Texts_To_Records(fields.data(), 2, texts.data(), lengths.data(), cells.data(), 2, 37,
                                    records.data(), kStride, kNullMap, &failed),
              HLXF_TOO_MANY_DIGITS);
    EXPECT_EQ(failed, 2);
    char reason[256];
    HLXF_Last_Error_Text(reason, sizeof reason);
    EXPECT_NE(std::string(reason).find("1234.5"), std::string::npos) << reason;
}

TEST(RecordBatch, FieldsOrANullMapPastTheStrideAreRefused) {
    const auto fields = twoFields();
    char text[64];
    size_t used = 0;
    Bytes cells(4);
    EXPECT_EQ(HLXF_Records_To_Text(fields.data(), 2, kRecords.data(), 2, 6, -1, 37, text, sizeof text, &used,
                                   nullptr, cells.data()),
              HLXF_BAD_ARGUMENT);
    EXPECT_EQ(HLXF_Records_To_Text(fields.data(), 2, kRecords.data(), 2, kStride, 9, 37, text, sizeof text, &used,
                                   nullptr, cells.data()),
              HLXF_BAD_ARGUMENT);
    Bytes records(kStride);
    EXPECT_EQ(HLXF_Texts_To_Records(fields.data(), 2, "", nullptr, cells.data(), 1, 37, records.data(), kStride,
                                    kNullMap, nullptr),
              HLXF_BAD_ARGUMENT);
}

}  // namespace
