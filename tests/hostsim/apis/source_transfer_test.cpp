// The tools' source member transfer QVDESAPI in DAZAR, called as the client
// calls it ("*LIBL/QVDESAPI", request block and data block input-output):
// text saves and restores with their separators, trimming and blocks; binary
// members with FF bytes; a line too long with and without the truncation
// option; saves staged until their last block; the record length; failures
// with their message; a connection that a test setting drops in the middle
// of a restore; the same over APPC.
// Expected bytes are written from the demo fixture and the choices of
// hlx/source_transfer.h (offsets spelled out here).
#include <gtest/gtest.h>

#include "api_calls.h"
#include "sim_process.h"

namespace hlx::test {
namespace {

constexpr std::uint8_t kFF = 0xFF;

struct Request {
    std::uint16_t type = 10;
    std::string library = "HLXDATA";
    std::string file = "QRPGSRC";
    std::string member = "HELLO";
    std::uint32_t dataLength = 28315;  // the client's restore block
    std::string option = "0";          // offset 90
    std::uint32_t recordLength = 0;    // offset 104
    std::uint32_t objectSize = 0;      // offset 8: a save's file size
};

Bytes requestBlock(const Request& r) {
    return toolRequestBlock(r.type, r.dataLength,
                            {{8, bin4(static_cast<std::int32_t>(r.objectSize))}, {20, cp37(r.member, 10)}, {30, cp37(r.library, 10)}, {40, cp37(r.file, 10)},
                             {90, cp37(r.option)}, {104, bin4(static_cast<std::int32_t>(r.recordLength))},
                             {116, cp37("*INT", 10)}});
}

struct Answer {
    std::uint16_t status = 0xFFFF;
    std::uint32_t length = 0;
    std::uint32_t recordLength = 0;
    std::string messageId;
    Bytes messageData;  // 253 to the end of the block
    Bytes data;         // the returned bytes of a restore
};

Answer readAnswer(const ApiReply& reply) {
    Answer a;
    if (!reply.ran() || reply.parameters.size() != 2 || reply.parameters[0].size() != 356) {
        ADD_FAILURE() << "QVDESAPI did not run: " << reply.escape();
        return a;
    }
    const Bytes& block = reply.parameters[0];
    a.status = get16(block, 100);
    a.length = get32(block, 96);
    a.recordLength = get32(block, 104);
    if (a.status == 3101) {
        a.messageId = fromEbcdic(block, 246, 7);
        a.messageData = slice(block, 253, 103);
    }
    if (a.length <= reply.parameters[1].size()) a.data = slice(reply.parameters[1], 0, a.length);
    return a;
}

// One request; `data` is the data block (for a restore, `dataLength` bytes of room).
Answer call(WireClient& client, const Request& r, const Bytes& data = {}) {
    Bytes block = data.empty() ? Bytes(r.dataLength == 0 ? 1 : r.dataLength, 0x00) : data;
    return readAnswer(callApi(client, "QVDESAPI", "*LIBL", {inout(requestBlock(r)), inout(block)}));
}

Answer save(WireClient& client, std::uint16_t type, const std::string& member, const Bytes& data,
            const std::string& option = "0") {
    Request r;
    r.type = type;
    r.member = member;
    r.dataLength = static_cast<std::uint32_t>(data.size());
    r.option = option;
    return call(client, r, data);
}

// A block of a binary save of a file of `fileSize` bytes (offset 8).
Answer saveBytes(WireClient& client, std::uint16_t type, const std::string& file, const std::string& member,
                 const Bytes& data, std::uint32_t recordLength, std::uint32_t fileSize) {
    Request r;
    r.type = type;
    r.file = file;
    r.member = member;
    r.dataLength = static_cast<std::uint32_t>(data.size());
    r.recordLength = recordLength;
    r.objectSize = fileSize;
    return call(client, r, data.empty() ? Bytes(1, 0x00) : data);
}

Answer restore(WireClient& client, std::uint16_t type, const std::string& member, std::uint32_t room = 28315,
               const std::string& file = "QRPGSRC") {
    Request r;
    r.type = type;
    r.member = member;
    r.file = file;
    r.dataLength = room;
    return call(client, r);
}

// Host text: the lines in CCSID 37 joined by FF FF, then the extra bytes.
Bytes text(const std::vector<std::string>& lines, const Bytes& after = {}) {
    Bytes out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) out.insert(out.end(), {kFF, kFF});
        Bytes line = cp37(lines[i]);
        out.insert(out.end(), line.begin(), line.end());
    }
    out.insert(out.end(), after.begin(), after.end());
    return out;
}

const std::vector<std::string> kHello = {"**free", "// Greets the user of the job.",
                                         "dcl-s text char(30) inz('Hello from Halix');", "dsply text;", "*inlr = *on;"};

// A member comes back as its records without trailing blanks, separated and
// not terminated; a smaller data block gets whole records, status 6 while
// more follow, 0 with the last.
TEST(SourceTransferTest, TextRestoreSendsWholeRecordsPerBlock) {
    SimProcess sim;
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    Answer whole = restore(*client, 10, "HELLO");
    EXPECT_EQ(whole.status, 0);
    EXPECT_EQ(whole.data, text(kHello));

    // 6 + 2 + 30 = 38 fits into 60, the third record (43) no more; then 43 + 2 + 11; then the rest.
    Answer first = restore(*client, 10, "HELLO", 60);
    EXPECT_EQ(first.status, 6);
    EXPECT_EQ(first.data, text({kHello[0], kHello[1]}));
    Answer second = restore(*client, 11, "HELLO", 60);
    EXPECT_EQ(second.status, 6);
    EXPECT_EQ(second.data, text({kHello[2], kHello[3]}));
    Answer last = restore(*client, 11, "HELLO", 60);
    EXPECT_EQ(last.status, 0);
    EXPECT_EQ(last.data, text({kHello[4]}));
    // The restore is over: a further block has nothing to continue.
    EXPECT_EQ(restore(*client, 11, "HELLO", 60).messageId, "VDE1003");
}

// FF FF separates records (the one after it exists even when empty), one FF
// at the end ends the text; a block that does not end the text leaves its
// last record open for the next block; a save replaces the member.
TEST(SourceTransferTest, TextSaveSeparatorsEndAndBlocks) {
    SimProcess sim;
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    struct Case {
        const char* what;
        std::vector<Bytes> blocks;
        Bytes restored;
    };
    const Case cases[] = {
        {"lines, an empty one, trailing blanks, a final line end",
         {text({"first", "", "  indented  ", "last", ""}, {kFF})}, text({"first", "", "  indented", "last", ""})},
        {"no final line end: the end byte", {text({"a", "b"}, {kFF})}, text({"a", "b"})},
        {"a line end and the end byte", {text({"a", ""}, {kFF})}, text({"a", ""})},
        {"the end byte alone: an empty member", {{kFF}}, {}},
        {"a line continued in the next block", {text({"a", "b"}), text({"c", "d"}, {kFF})}, text({"a", "bc", "d"})},
        {"a block ending with a line end", {text({"a", ""}), text({"b"}, {kFF})}, text({"a", "b"})},
        {"a line end, then the end byte alone", {text({"a", ""}), {kFF}}, text({"a", ""})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (std::size_t i = 0; i < c.blocks.size(); ++i)
            EXPECT_EQ(save(*client, i == 0 ? 6 : 7, "HELLO", c.blocks[i]).status, 0) << "block " << i;
        Answer back = restore(*client, 10, "HELLO");
        EXPECT_EQ(back.status, 0);
        EXPECT_EQ(back.data, c.restored);
    }
    // The end byte ends the save: a further block has nothing to continue and changes nothing.
    ASSERT_EQ(save(*client, 6, "HELLO", text({"a", ""}, {kFF})).status, 0);
    EXPECT_EQ(save(*client, 7, "HELLO", text({"b"}, {kFF})).messageId, "VDE1003");
    EXPECT_EQ(restore(*client, 10, "HELLO").data, text({"a", ""}));
    // A save creates a member that does not exist yet; the records are 92 bytes: 0001.00, date 0, data.
    ASSERT_EQ(save(*client, 6, "NEWONE", text({"one", "two"}, {kFF})).status, 0);
    EXPECT_EQ(restore(*client, 10, "NEWONE").data, text({"one", "two"}));
    Request length;
    length.type = 20;
    length.member = "NEWONE";
    length.dataLength = 10;
    EXPECT_EQ(call(*client, length).recordLength, 80u);
}

// A line longer than the record's 80 characters: refused with VDE1004 and
// nothing written, unless the request's option "1" asks to cut it (3003).
TEST(SourceTransferTest, ALineTooLongGives3003OnlyWhenAskedFor) {
    SimProcess sim;
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    const std::string longLine(81, 'x');
    Answer refused = save(*client, 6, "HELLO", text({"ok", longLine}, {kFF}));
    EXPECT_EQ(refused.status, 3101);
    EXPECT_EQ(refused.messageId, "VDE1004");
    EXPECT_EQ(slice(refused.messageData, 0, 30), cp37("2         80        HELLO", 30));
    EXPECT_EQ(restore(*client, 10, "HELLO").data, text(kHello)) << "the member is as it was";

    Answer cut = save(*client, 6, "HELLO", text({"ok", longLine}, {kFF}), "1");
    EXPECT_EQ(cut.status, 3003);
    EXPECT_EQ(restore(*client, 10, "HELLO").data, text({"ok", std::string(80, 'x')}));
}

Bytes logoBytes() {
    Bytes b = {0xFF, 0xFF, 0x00, 0x7F};
    for (int v = 0x10; v < 0x6F; ++v) b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(0xFF);
    return b;  // 100 bytes, as the fixture's HLXDATA/QBINSRC(LOGO)
}

// A save is staged in the job: another job sees the member as it was until
// the last block (text: the end byte; binary: the announced size and the
// end byte) replaces it whole. A block refused, a restore begun in the job,
// a binary size not kept or the client going away ends the save and leaves
// the member record for record; a member that did not exist is not created.
TEST(SourceTransferTest, ASaveReachesTheMemberOnlyWithItsLastBlock) {
    SimProcess sim;
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    auto other = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    auto seen = [&](const std::string& member) { return restore(*other, 10, member); };

    ASSERT_EQ(save(*client, 6, "HELLO", text({"new", "text"})).status, 0);
    EXPECT_EQ(seen("HELLO").data, text(kHello)) << "a staged block reached the member";
    ASSERT_EQ(save(*client, 7, "HELLO", text({"", "end"}, {kFF})).status, 0);
    const Bytes saved = text({"new", "text", "end"});
    EXPECT_EQ(seen("HELLO").data, saved);

    ASSERT_EQ(save(*client, 6, "HELLO", text({"one", "two"})).status, 0);
    EXPECT_EQ(save(*client, 7, "HELLO", text({"", std::string(81, 'x')}, {kFF})).messageId, "VDE1004");
    EXPECT_EQ(save(*client, 7, "HELLO", text({"three"}, {kFF})).messageId, "VDE1003") << "the save ended";
    EXPECT_EQ(seen("HELLO").data, saved) << "refused in its second block";

    ASSERT_EQ(save(*client, 6, "HELLO", text({"one"})).status, 0);
    EXPECT_EQ(restore(*client, 10, "HELLO").data, saved);
    EXPECT_EQ(save(*client, 7, "HELLO", text({"two"}, {kFF})).messageId, "VDE1003");
    EXPECT_EQ(seen("HELLO").data, saved) << "a restore begun in the job";

    for (const char* member : {"HELLO", "NEWONE"}) {
        auto leaving = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
        ASSERT_EQ(save(*leaving, 6, member, text({"gone", "away"})).status, 0) << member;
        leaving->close();
    }
    EXPECT_EQ(seen("HELLO").data, saved) << "the client went away";
    EXPECT_EQ(seen("NEWONE").messageId, "CPF4102");

    // Binary, over the fixture's 100-byte LOGO: 80 bytes, then 20 and the end byte.
    const Bytes logo = logoBytes();
    const Bytes stream(100, 0xC1);
    auto seenLogo = [&] { return restore(*other, 12, "LOGO", 28316, "QBINSRC").data; };
    ASSERT_EQ(saveBytes(*client, 8, "QBINSRC", "LOGO", Bytes(80, 0xC1), 80, 100).status, 0);
    EXPECT_EQ(seenLogo(), logo);
    Bytes last(20, 0xC1);
    last.push_back(kFF);
    ASSERT_EQ(saveBytes(*client, 9, "QBINSRC", "LOGO", last, 80, 100).status, 0);
    EXPECT_EQ(seenLogo(), stream);
    const struct {
        const char* what;
        Bytes data;
        std::uint32_t size;
    } notKept[] = {{"past the size", Bytes(20, 0xC2), 10}, {"no end byte after the size", Bytes(5, 0xC2), 4}};
    for (const auto& c : notKept) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(saveBytes(*client, 8, "QBINSRC", "LOGO", c.data, 80, c.size).messageId, "VDE1007");
        EXPECT_EQ(seenLogo(), stream);
    }
}

// Binary members: the stream comes back exactly (FF bytes and all), in
// blocks of whole 80-byte records; a save stores what it gets up to the end
// byte; a file without a record length is prepared with type 8 first.
TEST(SourceTransferTest, BinaryMembersRoundTripExactly) {
    SimProcess sim;
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    const Bytes expected = logoBytes();
    Answer logo = restore(*client, 12, "LOGO", 28316, "QBINSRC");
    EXPECT_EQ(logo.status, 0);
    EXPECT_EQ(logo.data, expected);
    Answer part = restore(*client, 12, "LOGO", 100, "QBINSRC");  // one whole record fits
    EXPECT_EQ(part.status, 6);
    EXPECT_EQ(part.data, Bytes(expected.begin(), expected.begin() + 80));
    Answer rest = restore(*client, 13, "LOGO", 100, "QBINSRC");
    EXPECT_EQ(rest.status, 0);
    EXPECT_EQ(rest.data, Bytes(expected.begin() + 80, expected.end()));

    // A save in two blocks, the first 160 bytes (two records), the second 5 bytes and the end byte.
    Bytes stream(165);
    for (std::size_t i = 0; i < stream.size(); ++i) stream[i] = static_cast<std::uint8_t>(0xFF - i);
    Bytes first(stream.begin(), stream.begin() + 160), second(stream.begin() + 160, stream.end());
    second.push_back(kFF);
    auto saveBinary = [&](std::uint16_t type, const std::string& file, const Bytes& data, std::uint32_t recordLength,
                          std::uint32_t fileSize = 0) {
        return saveBytes(*client, type, file, "BLOB", data, recordLength, fileSize);
    };
    EXPECT_EQ(saveBinary(8, "QRPGSRC", first, 80, 165).status, 0);
    EXPECT_EQ(saveBinary(9, "QRPGSRC", second, 80, 165).status, 0);
    EXPECT_EQ(restore(*client, 12, "BLOB", 28316).data, stream);

    // The record length: 80 for the fixture's source files; 0 for a file
    // without one and for a member not there yet; 132 once prepared.
    auto recordLength = [&](const std::string& file, const std::string& member) {
        Request r;
        r.type = 20;
        r.file = file;
        r.member = member;
        r.dataLength = 10;
        Answer a = call(*client, r);
        EXPECT_EQ(a.status, 0) << file << "(" << member << ")";
        return a.recordLength;
    };
    EXPECT_EQ(recordLength("QRPGSRC", "HELLO"), 80u);
    EXPECT_EQ(recordLength("QRPGSRC", "NOTYET"), 0u);
    EXPECT_EQ(recordLength("QNEWSRC", "NEWMBR"), 0u);
    EXPECT_EQ(saveBinary(8, "QNEWSRC", {}, 132).status, 0);
    EXPECT_EQ(recordLength("QNEWSRC", "NEWMBR"), 132u);
    EXPECT_EQ(saveBinary(8, "QNEWSRC", second, 132, 5).status, 0);
    EXPECT_EQ(restore(*client, 12, "BLOB", 28316, "QNEWSRC").data, Bytes(second.begin(), second.end() - 1));
}

// Failures answer 3101 with the message identifier at 246 and the message
// data (fields of fixed width) from 253.
TEST(SourceTransferTest, FailuresEndWith3101AndTheirMessage) {
    SimProcess sim;
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    struct Case {
        Request request;
        const char* id;
        const char* data;
    };
    auto r = [](std::uint16_t type, const char* library, const char* file, const char* member) {
        Request q;
        q.type = type;
        q.library = library;
        q.file = file;
        q.member = member;
        return q;
    };
    const Case cases[] = {
        {r(10, "HLXDATA", "QRPGSRC", "NOSUCH"), "CPF4102", "QRPGSRC   HLXDATA   NOSUCH    "},
        {r(10, "NOLIB", "QRPGSRC", "HELLO"), "CPF9810", "NOLIB     "},
        {r(10, "HLXDATA", "NOFILE", "HELLO"), "CPF9812", "NOFILE    HLXDATA   "},
        {r(10, "HLXDATA", "CUSTF", "CUSTF"), "VDE1001", "CUSTF     HLXDATA   "},
        {r(11, "HLXDATA", "QRPGSRC", "HELLO"), "VDE1003", "QRPGSRC   HLXDATA   HELLO     "},
        {r(99, "HLXDATA", "QRPGSRC", "HELLO"), "VDE1002", "99   QVDESAPI  "},
        {r(20, "*LIBL", "NOFILE", "HELLO"), "CPF9812", "NOFILE    *LIBL     "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        Answer a = call(*client, c.request);
        EXPECT_EQ(a.status, 3101);
        EXPECT_EQ(a.messageId, c.id);
        EXPECT_EQ(a.messageData, cp37(c.data, 103));
    }
    // *LIBL finds the file through the job's library list.
    EXPECT_EQ(call(*client, r(10, "*LIBL", "QRPGSRC", "HELLO")).data, text(kHello));
}

// --drop-restore-block 2: the first block comes, asking for the second
// closes the connection without an answer.
TEST(SourceTransferTest, ASettingDropsTheConnectionInTheMiddleOfARestore) {
    SimProcess sim({"--drop-restore-block", "2"});
    auto client = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    EXPECT_EQ(restore(*client, 10, "HELLO", 60).status, 6);
    Request next;
    next.type = 11;
    next.dataLength = 60;
    ASSERT_TRUE(client->send(programCallRequest("QVDESAPI", "*LIBL", {inout(requestBlock(next)), inout(Bytes(60, 0))})));
    EXPECT_TRUE(client->closedByPeer());
    // A restore that fits into one block is not touched.
    auto again = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    EXPECT_EQ(restore(*again, 10, "HELLO").data, text(kHello));
}

// The APPC remote object call runs the same program.
TEST(SourceTransferTest, RestoreOverAppc) {
    SimProcess sim;
    AppcClient client(sim.port(kAppcPort));
    ASSERT_EQ(client.attach("FVDCROCW", "HLXDEMO", "DEMOPASS"), 0);
    Request r;
    r.dataLength = 300;
    ApiReply reply = callApiOverAppc(client, 1, "*LIBL/QVDESAPI", {inout(requestBlock(r)), inout(Bytes(300, 0))});
    Answer a = readAnswer(reply);
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.data, text(kHello));
}

}  // namespace
}  // namespace hlx::test
