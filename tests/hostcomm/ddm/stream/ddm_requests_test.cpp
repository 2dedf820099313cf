// Request builders: byte-exact requests, written by hand from the layouts.
#include <gtest/gtest.h>

#include "base/exceptions.h"
#include "ddm/objects/ddm_code_points.h"
#include "ddm/objects/ddm_declared_name.h"
#include "ddm/stream/ddm_file_requests.h"
#include "ddm/stream/ddm_session_requests.h"
#include "hostcomm/ddm/ddm_test_bytes.h"

namespace hlx::ddm {
namespace {

using test::Bytes;
using test::cat;
using test::composed;

// "QUIL Client" and "Version 2.00" in CCSID 500.
const Bytes kClientName{0xD8, 0xE4, 0xC9, 0xD3, 0x40, 0xC3, 0x93, 0x89, 0x85, 0x95, 0xA3};
// Its 12 bytes give the 16 in the expected object LL (4 + 12), as the 11 bytes of the name give
// 15. A change to either text also changes the enclosing lengths written out in the test below.
const Bytes kClientLevel{0xE5, 0x85, 0x99, 0xA2, 0x89, 0x96, 0x95, 0x40, 0xF2, 0x4B, 0xF0, 0xF0};

TEST(SessionRequests, ExchangeServerAttributesOverAppcAndTcp) {
    DssCorrelation correlation;
    DdmChain appc(correlation);
    buildExchangeServerAttributes(appc, 500, false);
    // The object LL of 35 is 4 + 15 + 16, and the DSS header brings it to 41.
    EXPECT_EQ(composed(appc), cat({{0, 41, 0xD0, 0x01, 0, 1, 0, 35, 0x10, 0x41},
                                   {0, 15, 0x11, 0x5E}, kClientName,
                                   {0, 16, 0x11, 0x5A}, kClientLevel}));
    DdmChain tcp(correlation);
    // True adds one object of 8 bytes at the end, so both enclosing lengths grow by 8, to 43 and
    // 49. The correlation is 2 because both chains draw from the same counter.
    buildExchangeServerAttributes(tcp, 500, true);
    EXPECT_EQ(composed(tcp), cat({{0, 49, 0xD0, 0x01, 0, 2, 0, 43, 0x10, 0x41},
                                  {0, 15, 0x11, 0x5E}, kClientName,
                                  {0, 16, 0x11, 0x5A}, kClientLevel,
                                  {0, 8, 0x14, 0x04, 0x14, 0x40, 0x00, 0x05}}));
}

TEST(SessionRequests, AccessSecurityAndSecurityCheck) {
    DssCorrelation correlation;
    // The seed has to arrive byte for byte; eight different values would show a reordering.
    const unsigned char seed[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    DdmChain substitute(correlation);
    buildAccessSecurity(substitute, seed, kSecmecSubstitute);
    EXPECT_EQ(composed(substitute), (Bytes{0, 28, 0xD0, 0x01, 0, 1, 0, 22, 0x10, 0x6D, 0, 6, 0x11, 0xA2, 0, 6,
                                           0, 12, 0x11, 0xDC, 1, 2, 3, 4, 5, 6, 7, 8}));
    DdmChain clear(correlation);
    // Without a seed the 0x11DC object is left out altogether and not sent empty: the length is 4
    // + 6 = 10, against 4 + 6 + 12 = 22 with the seed.
    buildAccessSecurity(clear, nullptr, kSecmecPassword);
    EXPECT_EQ(composed(clear), (Bytes{0, 16, 0xD0, 0x01, 0, 2, 0, 10, 0x10, 0x6D, 0, 6, 0x11, 0xA2, 0, 3}));

    DdmChain check(correlation);
    // The password object 0x11A1 goes before the user object 0x11A0, although the arguments come
    // the other way round. Both texts are converted to CCSID 37, so 'S' becomes 0xE2.
    buildSecurityCheck(check, "USER1", "SECRET", kSecmecPassword, 37);
    EXPECT_EQ(composed(check), (Bytes{0, 35, 0xD0, 0x01, 0, 3, 0, 29, 0x10, 0x6E,
                                      0, 6, 0x11, 0xA2, 0, 3,
                                      0, 10, 0x11, 0xA1, 0xE2, 0xC5, 0xC3, 0xD9, 0xC5, 0xE3,
                                      0, 9, 0x11, 0xA0, 0xE4, 0xE2, 0xC5, 0xD9, 0xF1}));
    DdmChain token(correlation);
    // A substitute is binary. The zero bytes must not end it, hence the explicit length of 8, and
    // 'a' must stay 0x61 and not be converted, while the user name beside it still is ("U" becomes
    // 0xE4).
    const char substituteBytes[8] = {'\0', '\x01', '\xFF', 'a', '\0', 'b', 'c', 'd'};
    buildSecurityCheck(token, "U", std::string_view(substituteBytes, 8), kSecmecSubstitute, 37);
    EXPECT_EQ(composed(token), (Bytes{0, 33, 0xD0, 0x01, 0, 4, 0, 27, 0x10, 0x6E,
                                      0, 6, 0x11, 0xA2, 0, 6,
                                      0, 12, 0x11, 0xA1, 0, 1, 0xFF, 'a', 0, 'b', 'c', 'd',
                                      0, 5, 0x11, 0xA0, 0xE4}));
    // SECMEC 8: the seed as with 6; a 20-byte SHA-1 substitute as it is.
    DdmChain sha(correlation);
    buildAccessSecurity(sha, seed, kSecmecShaSubstitute);
    EXPECT_EQ(composed(sha), (Bytes{0, 28, 0xD0, 0x01, 0, 5, 0, 22, 0x10, 0x6D, 0, 6, 0x11, 0xA2, 0, 8,
                                    0, 12, 0x11, 0xDC, 1, 2, 3, 4, 5, 6, 7, 8}));
    DdmChain shaCheck(correlation);
    const std::string sha1(20, '\x5A');
    buildSecurityCheck(shaCheck, "U", sha1, kSecmecShaSubstitute, 37);
    // The object LL of 39 is 4 + 6 + 24 + 5, where 24 is the 4-byte header plus the 20 substitute
    // bytes. Correlation 6 counts the requests composed since the start of this test.
    Bytes expected{0, 45, 0xD0, 0x01, 0, 6, 0, 39, 0x10, 0x6E, 0, 6, 0x11, 0xA2, 0, 8, 0, 24, 0x11, 0xA1};
    expected.insert(expected.end(), 20, 0x5A);
    expected.insert(expected.end(), {0, 5, 0x11, 0xA0, 0xE4});
    EXPECT_EQ(composed(shaCheck), expected);
}

TEST(SessionRequests, UnitOfWorkAndRemoteCommand) {
    DssCorrelation correlation;
    // Each builder appends one DSS with a correlation of its own, so the first three are chained
    // as 0x41, without the same-correlation bit, and the last stays 0x01.
    DdmChain chain(correlation);
    buildCommit(chain);
    buildRollback(chain);
    // The 2 passed in ends up as the two-byte value of the 0x1472 object. The 0x11BA object in
    // front of it does not come from the argument.
    buildStartCommitmentControl(chain, 2);
    // The command text is given in host bytes already and goes out as it is, without conversion.
    buildSubmitRemoteCommand(chain, "\xC1\xC2");
    EXPECT_EQ(composed(chain), (Bytes{0, 15, 0xD0, 0x41, 0, 1, 0, 9, 0x10, 0x5A, 0, 5, 0x11, 0xB5, 0xF1,
                                      0, 15, 0xD0, 0x41, 0, 2, 0, 9, 0x10, 0x5B, 0, 5, 0x11, 0xB5, 0xF1,
                                      0, 22, 0xD0, 0x41, 0, 3, 0, 16, 0x10, 0x5C, 0, 6, 0x11, 0xBA, 0, 1, 0, 6, 0x14, 0x72, 0, 2,
                                      0, 16, 0xD0, 0x01, 0, 4, 0, 10, 0xD0, 0x06, 0, 6, 0xD1, 0x03, 0xC1, 0xC2}));
}

TEST(DeclaredName, CounterWrapsAfter99999) {
    // The counter outlives a single call, so this test counts on nothing having drawn a name
    // before it in the same process. The name's characters are sent unconverted.
    EXPECT_EQ(composed(nextDeclaredName()), (Bytes{0, 8, 0x11, 0x36, 'V', 'I', 'Z', '0'}));
    EXPECT_EQ(nextDeclaredName().text(), "VIZ1");
    // Uses up VIZ2 to VIZ99998, so that the next two draws stand on either side of the wrap.
    for (int i = 2; i < 99999; ++i) nextDeclaredName();
    EXPECT_EQ(nextDeclaredName().text(), "VIZ99999");
    EXPECT_EQ(nextDeclaredName().text(), "VIZ0");  // the 100001st open
}

// GoogleTest builds a new fixture for each test, so the counter starts afresh and the first DSS in
// each of them has correlation 1.
class FileRequests : public ::testing::Test {
protected:
    DssCorrelation correlation;
    // A fixed name leaves the shared name counter alone. nameBytes is its wire form and has to
    // change along with it.
    DdmDeclaredName name{std::string("VIZ7")};
    const Bytes nameBytes{0, 8, 0x11, 0x36, 'V', 'I', 'Z', '7'};
    const unsigned char options[4] = {0x03, 0x00, 0x00, 0x01};
};

TEST_F(FileRequests, OpenSendsTheHostPartOfTheFileControlBlock) {
    // Only bytes from offset 32 on are sent. With 35 bytes that leaves the three marked ones, so
    // the object LL is 4 + 3 = 7; a zero among them would show a wrong start.
    Bytes ufcb(35, 0);
    ufcb[32] = 0xA1;
    ufcb[33] = 0xA2;
    ufcb[34] = 0xA3;
    DdmChain chain(correlation);
    buildOpen(chain, name, ufcb.data(), 35);
    EXPECT_EQ(composed(chain), cat({{0, 25, 0xD0, 0x01, 0, 1, 0, 19, 0xD0, 0x11}, nameBytes,
                                    {0, 7, 0xD1, 0x1F, 0xA1, 0xA2, 0xA3}}));
    // 31 bytes end before the part to be sent begins, and subtracting 32 from that length would go
    // below zero, so the length is refused.
    EXPECT_THROW(buildOpen(chain, name, ufcb.data(), 31), WvccException);
}

TEST_F(FileRequests, ReadWithoutDataStillCarriesAnEmptyCallerDataParameter) {
    DdmChain chain(correlation);
    // With no data the 0xD105 object is still written, as a bare header with LL 4, and counts in
    // the total: 4 + 8 + 8 + 4 = 24.
    buildReadOrPutDirect(chain, cp::kRead, name, options, nullptr, 0);
    EXPECT_EQ(composed(chain), cat({{0, 30, 0xD0, 0x01, 0, 1, 0, 24, 0xD0, 0x0C}, nameBytes,
                                    {0, 8, 0xD1, 0x19, 0x03, 0x00, 0x00, 0x01},
                                    {0, 4, 0xD1, 0x05}}));
}

TEST_F(FileRequests, PutChainsItsRecordsInAnObjectDssWithTheSameCorrelation) {
    const unsigned char record[3] = {0x00, 0xF1, 0x00};
    DdmChain chain(correlation);
    // A length of 0 means no caller data even though the pointer is not null.
    buildPut(chain, cp::kPut, name, record, 0);
    // Has to follow buildPut: the records go out under the correlation drawn last, and adding them
    // turns the put's format byte into 0x51. The zero bytes in the record show that the count sets
    // its end.
    buildBlockedRecords(chain, record, 3);
    EXPECT_EQ(composed(chain), cat({{0, 22, 0xD0, 0x51, 0, 1, 0, 16, 0xD0, 0x12}, nameBytes, {0, 4, 0xD1, 0x05},
                                    {0, 13, 0xD0, 0x03, 0, 1, 0, 7, 0xD4, 0x05, 0x00, 0xF1, 0x00}}));
}

TEST_F(FileRequests, OptionOnlyCloseAndDelete) {
    DdmChain chain(correlation);
    // Null options do not drop the 0xD119 object; the builder puts in its own four bytes, 0x02,
    // 0x00, 0x00, 0x0A.
    buildOptionOnly(chain, cp::kForceEndOfData, name, nullptr);
    // The close option travels as a single byte in a 0xD121 object, so this DSS is 6 + 4 + 8 + 5 =
    // 23 bytes. The delete after it carries the name alone.
    buildClose(chain, name, 0x20);
    buildDelete(chain, name);
    EXPECT_EQ(composed(chain), cat({{0, 26, 0xD0, 0x41, 0, 1, 0, 20, 0xD0, 0x0B}, nameBytes,
                                    {0, 8, 0xD1, 0x19, 0x02, 0x00, 0x00, 0x0A},
                                    {0, 23, 0xD0, 0x41, 0, 2, 0, 17, 0xD0, 0x04}, nameBytes, {0, 5, 0xD1, 0x21, 0x20},
                                    {0, 18, 0xD0, 0x01, 0, 3, 0, 12, 0xD0, 0x07}, nameBytes}));
}

TEST_F(FileRequests, SharedBuildersRefuseOtherCommandCodes) {
    struct Case {
        std::function<void(DdmChain&)> build;
        const char* text;
    };
    // Each builder gets a valid command code that belongs to a different builder, so the refusal
    // must come from the builder's own check of the code.
    const Case cases[] = {
        {[&](DdmChain& c) { buildReadOrPutDirect(c, cp::kPut, name, options, nullptr, 0); }, "Ox53266"},
        {[&](DdmChain& c) { buildPut(c, cp::kPutDirect, name, nullptr, 0); }, "Ox53276"},
        {[&](DdmChain& c) { buildOptionOnly(c, cp::kDelete, name, options); }, "Ox53255"},
    };
    for (const auto& c : cases) {
        DdmChain chain(correlation);
        try {
            c.build(chain);
            ADD_FAILURE() << c.text;
        } catch (const WvccException& e) {
            // A handler for a reference also takes derived exceptions, so the class name is
            // compared to pin the exact type.
            EXPECT_STREQ(e.className(), "WvccException");
            EXPECT_EQ(e.text(), c.text);
        }
        // The code is checked before a DSS is added. A refused request must leave no half-built
        // DSS that would go out with the next send.
        EXPECT_EQ(chain.count(), 0u);
    }
}

}  // namespace
}  // namespace hlx::ddm
