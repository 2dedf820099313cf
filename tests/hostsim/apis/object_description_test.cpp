// QUSROBJD over the remote-command server against the demo host's objects,
// read at the offsets of the host's published layout, and the error-code
// structure in every size a caller passes. Expected bytes come from the
// fixture and a CCSID 37 table of the test's own.
#include <gtest/gtest.h>

#include <optional>

#include "api_calls.h"
#include "sim_process.h"

namespace hlx::test {
namespace {

ApiReply describe(WireClient& client, std::uint32_t length, const std::string& format, const std::string& qualified,
                  const std::string& type, std::optional<Bytes> error = errorCode(116, 116)) {
    std::vector<CallParameter> parameters = {output(length), input(bin4(static_cast<std::int32_t>(length))),
                                             input(ebcdic(format, 8)), input(ebcdic(qualified, 20)), input(ebcdic(type, 10))};
    if (error) parameters.push_back(inout(*error));
    return callApi(client, "QUSROBJD", "*LIBL", parameters);
}

class ObjectDescriptionTest : public ::testing::Test {
protected:
    SimProcess sim_;
    std::unique_ptr<WireClient> client_ = remoteCommandSession(sim_.port(8475), "HLXDEMO", "DEMOPASS");
};

TEST_F(ObjectDescriptionTest, EveryFieldOfOBJD0400SitsAtItsOffset) {
    ApiReply reply = describe(*client_, 667, "OBJD0400", "ORDENTRY  *LIBL", "*PGM");
    ASSERT_TRUE(reply.ran());
    const Bytes& d = reply.parameters[0];
    EXPECT_EQ(int32At(d, 0), 667);
    EXPECT_EQ(int32At(d, 4), 667);
    EXPECT_EQ(slice(d, 8, 30), cp37("ORDENTRY  HLXDEMO   *PGM      "));
    EXPECT_EQ(slice(d, 38, 10), cp37("HLXDEMO", 10));  // where *LIBL found it
    EXPECT_EQ(int32At(d, 48), 1);
    EXPECT_EQ(slice(d, 52, 12), cp37("HLXDEMO   *U"));
    EXPECT_EQ(slice(d, 64, 26), cp37("12401151030001240201081500"));
    EXPECT_EQ(slice(d, 90, 10), cp37("RPGLE", 10));
    EXPECT_EQ(slice(d, 100, 50), cp37("Order entry", 50));
    EXPECT_EQ(slice(d, 150, 30), cp37("QRPGLESRC HLXDEMO   ORDENTRY  "));
    EXPECT_EQ(slice(d, 193, 26), cp37("", 26));  // never saved, never restored
    EXPECT_EQ(slice(d, 219, 18), cp37("HLXDEMO   HALIXSIM"));
    EXPECT_EQ(int32At(d, 244), 0);
    EXPECT_EQ(slice(d, 252, 10), cp37("*KEEP", 10));
    EXPECT_EQ(slice(d, 390, 9), cp37("V07R04M00"));
    EXPECT_EQ(slice(d, 467, 1), cp37("N"));
    EXPECT_EQ(int32At(d, 472), 245760);
    EXPECT_EQ(int32At(d, 476), 1);
    EXPECT_EQ(slice(d, 507, 10), cp37("*NONE", 10));
    EXPECT_EQ(slice(d, 527, 1), cp37("0"));
    EXPECT_EQ(int32At(d, 568), 1);
    EXPECT_EQ(slice(d, 576, 20), cp37("*SYSBAS   *SYSBAS   "));
    EXPECT_EQ(int32At(reply.parameters[5], 4), 0);  // no exception
}

// Each format is as long as the host's, whatever the receiver; objects of
// other kinds (a library in QSYS, a user space, the tools' program, a file
// above 999,999,999 bytes) carry their sizes.
TEST_F(ObjectDescriptionTest, FormatsAndObjectKinds) {
    struct Case {
        const char* format;
        const char* qualified;
        const char* type;
        std::int32_t available;
        const char* attribute;  // at 90, formats from OBJD0200 on
        const char* text;
        std::int32_t size, multiplier;  // at 472 and 476 in OBJD0400
    };
    const Case cases[] = {
        {"OBJD0100", "ORDENTD   HLXDEMO", "*FILE", 90, nullptr, nullptr, 0, 0},
        {"OBJD0200", "ORDENTD   HLXDEMO", "*FILE", 180, "DSPF", "Order entry screens", 0, 0},
        {"OBJD0300", "NEXTORD   *LIBL", "*DTAARA", 460, "", "Next order number", 0, 0},
        {"OBJD0400", "SALESHIST HLXDATA", "*FILE", 667, "PF", "Sales history of all years", 4718592, 1024},
        {"OBJD0400", "HLXDATA   QSYS", "*LIB", 667, "TEST", "Demo data", 36864, 1},
        {"OBJD0400", "DEMOSPACE HLXDEMO", "*USRSPC", 667, "DEMO", "Demo user space", 4096 + 8192, 1},
        {"OBJD0400", "QVDEOBJL  DAZAR", "*PGM", 667, "CLE", "List objects for the workstation tools", 196608, 1},
        {"OBJD0400", "QUSROBJD  QSYS", "*PGM", 667, "CLE", "", 131072, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.format) + " " + c.qualified);
        ApiReply reply = describe(*client_, 667, c.format, c.qualified, c.type);
        ASSERT_TRUE(reply.ran());
        const Bytes& d = reply.parameters[0];
        EXPECT_EQ(int32At(d, 0), c.available);
        EXPECT_EQ(int32At(d, 4), c.available);
        EXPECT_EQ(slice(d, 28, 10), cp37(c.type, 10));
        if (c.attribute) {
            EXPECT_EQ(slice(d, 90, 10), cp37(c.attribute, 10));
            EXPECT_EQ(slice(d, 100, 50), cp37(c.text, 50));
        }
        if (c.available == 667) {
            EXPECT_EQ(int32At(d, 472), c.size);
            EXPECT_EQ(int32At(d, 476), c.multiplier);
        }
    }
}

TEST_F(ObjectDescriptionTest, AReceiverTooSmallGetsWhatFitsAndTheFullSize) {
    ApiReply reply = describe(*client_, 50, "OBJD0200", "ORDENTRY  HLXDEMO", "*PGM");
    ASSERT_TRUE(reply.ran());
    const Bytes& d = reply.parameters[0];
    ASSERT_EQ(d.size(), 50u);
    EXPECT_EQ(int32At(d, 0), 50);   // bytes returned
    EXPECT_EQ(int32At(d, 4), 180);  // bytes available
    EXPECT_EQ(slice(d, 38, 10), cp37("HLXDEMO", 10));
    // Below 8 bytes the receiver length itself is refused.
    ApiReply tiny = describe(*client_, 4, "OBJD0100", "ORDENTRY  HLXDEMO", "*PGM");
    ASSERT_TRUE(tiny.ran());
    EXPECT_EQ(slice(tiny.parameters[5], 8, 7), cp37("CPF3C24"));
}

// ERRC0100: bytes available is 16 + the data's length; what fits of the
// identifier and data is filled in; 0 makes the failure an escape message.
TEST_F(ObjectDescriptionTest, TheErrorCodeIsFilledAsFarAsItsBytesProvided) {
    const Bytes notFound = cp37("NOSUCH    HLXDEMO   PGM    ");  // object, library, type without "*"
    struct Case {
        std::int32_t provided;
        std::size_t size;
        std::size_t filled;  // bytes from 8 on that hold the identifier and data
    };
    const Case cases[] = {{8, 8, 0}, {16, 16, 8}, {30, 116, 22}, {116, 116, 35}, {116, 200, 35}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.provided);
        ApiReply reply = describe(*client_, 90, "OBJD0100", "NOSUCH    HLXDEMO", "*PGM", errorCode(c.provided, c.size));
        ASSERT_TRUE(reply.ran());  // the exception travels in the structure
        const Bytes& e = reply.parameters[5];
        EXPECT_EQ(int32At(e, 0), c.provided);
        EXPECT_EQ(int32At(e, 4), 16 + 27);
        Bytes expected = cp37("CPF9801");
        expected.push_back(0x00);
        expected.insert(expected.end(), notFound.begin(), notFound.end());
        expected.resize(c.filled);
        EXPECT_EQ(slice(e, 8, c.filled), expected);
        EXPECT_EQ(slice(e, 8 + c.filled, c.size - 8 - c.filled), Bytes(c.size - 8 - c.filled, 0x00));
        EXPECT_EQ(int32At(reply.parameters[0], 0), 0) << "the receiver is left alone";
    }
    for (std::size_t size : {4u, 8u}) {
        ApiReply escaped = describe(*client_, 90, "OBJD0100", "NOSUCH    HLXDEMO", "*PGM", errorCode(0, size));
        EXPECT_EQ(escaped.code, 0x0501);
        ASSERT_FALSE(escaped.messages.empty());
        EXPECT_EQ(escaped.escape(), "CPF9801");
        EXPECT_EQ(escaped.messages.back().substitution, notFound);
        EXPECT_EQ(escaped.messages.back().text, "Object NOSUCH in library HLXDEMO not found.");
    }
    // Without the optional error code the failure is an escape message too.
    EXPECT_EQ(describe(*client_, 90, "OBJD0100", "NOSUCH    HLXDEMO", "*PGM", std::nullopt).escape(), "CPF9801");
    // Bytes provided 1 to 7 make the structure itself not valid.
    EXPECT_EQ(describe(*client_, 90, "OBJD0100", "ORDENTRY  HLXDEMO", "*PGM", errorCode(5, 16)).escape(), "CPF3CF1");
}

TEST_F(ObjectDescriptionTest, MissingLibrariesAndObjectsAndBadRequests) {
    struct Case {
        const char* format;
        const char* qualified;
        const char* type;
        const char* id;
        Bytes data;
    };
    const Case cases[] = {
        {"OBJD0100", "ORDENTRY  NOLIB", "*PGM", "CPF9810", cp37("NOLIB     ")},
        {"OBJD0100", "NOSUCH    *LIBL", "*FILE", "CPF9801", cp37("NOSUCH    *LIBL     FILE   ")},
        {"OBJD0100", "ORDENTRY  HLXDEMO", "*FILE", "CPF9801", cp37("ORDENTRY  HLXDEMO   FILE   ")},
        {"OBJD0500", "ORDENTRY  HLXDEMO", "*PGM", "CPF3C21", cp37("OBJD0500")},
        {"OBJD0100", "ORDENTRY  HLXDEMO", "*BOGUS", "CPF3C31", cp37("*BOGUS    ")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        ApiReply reply = describe(*client_, 90, c.format, c.qualified, c.type);
        ASSERT_TRUE(reply.ran());
        const Bytes& e = reply.parameters[5];
        EXPECT_EQ(int32At(e, 4), static_cast<std::int32_t>(16 + c.data.size()));
        EXPECT_EQ(slice(e, 8, 7), cp37(c.id));
        EXPECT_EQ(slice(e, 16, c.data.size()), c.data);
    }
}

// ERRC0200: key -1, then bytes provided; the exception data is located by
// its offset and length.
TEST_F(ObjectDescriptionTest, TheKeyedErrorCodeFormat) {
    Bytes structure = bin4(-1);
    Bytes provided = bin4(100);
    structure.insert(structure.end(), provided.begin(), provided.end());
    structure.resize(100, 0x00);
    ApiReply reply = describe(*client_, 90, "OBJD0100", "ORDENTRY  NOLIB", "*PGM", structure);
    ASSERT_TRUE(reply.ran());
    const Bytes& e = reply.parameters[5];
    EXPECT_EQ(int32At(e, 0), -1);
    EXPECT_EQ(int32At(e, 4), 100);
    EXPECT_EQ(int32At(e, 8), 32 + 10);
    EXPECT_EQ(slice(e, 12, 7), cp37("CPF9810"));
    EXPECT_EQ(int32At(e, 20), 37);
    EXPECT_EQ(int32At(e, 24), 32);
    EXPECT_EQ(int32At(e, 28), 10);
    EXPECT_EQ(slice(e, 32, 10), cp37("NOLIB     "));
}

}  // namespace
}  // namespace hlx::test
