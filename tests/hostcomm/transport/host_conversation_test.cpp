// HostConversation against scripted in-process conversation libraries: the
// binding's entry tables are pointed at fakes that record every call, so the
// buffer sizes, reads and writes can be checked byte for byte.
#include "transport/host_conversation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <map>

#include "base/message_text.h"
#include "base/network_types.h"
#include "conversation_test_objects.h"
#include "support/log_file.h"
#include "transport/active_conversation.h"
#include "transport/transport_binding.h"

namespace hlx {
namespace {

using test::replyBytes;
using test::TestReply;
using test::TestRequest;

// One scripted read result. The two fakes use it differently: tcpRead returns a non-zero rc at
// once and ignores the bytes, while appcRead hands out all the bytes first and returns rc with the
// last piece.
struct Step {
    int rc = 0;
    std::vector<unsigned char> bytes;
};

// Everything the fakes are told to do and everything they saw. The library entries carry no
// context argument, so this state has to be reachable from free functions.
struct FakeLibrary {
    std::deque<Step> reads;
    std::vector<std::uint32_t> readCapacities;
    std::vector<std::vector<unsigned char>> writes;
    std::vector<std::uint32_t> allocations;
    std::vector<std::uint32_t> releases;
    // Buffers handed out and not yet given back, with their sizes. An empty map at the end of a
    // test means that nothing leaked.
    std::map<unsigned char*, std::uint32_t> live;
    bool failAllocationsFrom = false;
    // Largest size getBuffer grants. The default grants any size and 0 refuses every buffer a
    // conversation needs.
    std::uint32_t failAllocationsAbove = 0xFFFFFFFF;
    int initRc = 0;
    std::uint32_t sense = 0;
    int senseRc = 0;
    std::string mode;
    std::string password;
    std::int32_t maxWait = 0;
    std::deque<int> sideInfoResults;
    int startCalls = 0;
    // The conversation registered as active at the moment of the latest read, null if there was
    // none.
    HostConversation* activeDuringRead = nullptr;
};
FakeLibrary fake;

unsigned char* getBuffer(std::uint32_t size) {
    // Recorded before the refusal below, so a request that fails still counts in allocations.
    fake.allocations.push_back(size);
    if (size > fake.failAllocationsAbove) return nullptr;
    auto* buffer = static_cast<unsigned char*>(std::malloc(size));
    fake.live[buffer] = size;
    return buffer;
}
std::int32_t freeBuffer(unsigned char* buffer) {
    // The size must be looked up before the entry is erased. A null pointer would be recorded as a
    // release of 0 bytes.
    fake.releases.push_back(fake.live[buffer]);
    fake.live.erase(buffer);
    std::free(buffer);
    return 0;
}

// Hands out the scripted bytes like a stream: what does not fit stays for the
// next read.
std::int32_t tcpRead(std::int32_t, unsigned char* buffer, std::uint32_t max, std::uint32_t* received) {
    // Recorded before the script is consulted, so reads that fail or find the script empty are
    // counted too.
    fake.readCapacities.push_back(max);
    fake.activeDuringRead = activeConversation();
    *received = 0;
    // A read beyond the end of the script fails instead of blocking, so reading too often shows up
    // as 1060 in the result.
    if (fake.reads.empty()) return 1060;
    Step& step = fake.reads.front();
    if (step.rc != 0) {
        // Copied out first because step refers into the deque and dangles after pop_front.
        const int rc = step.rc;
        fake.reads.pop_front();
        return rc;
    }
    const std::uint32_t n = std::min<std::uint32_t>(max, static_cast<std::uint32_t>(step.bytes.size()));
    std::copy_n(step.bytes.begin(), n, buffer);
    *received = n;
    step.bytes.erase(step.bytes.begin(), step.bytes.begin() + n);
    // A step with rc 0 and no bytes also ends here: the caller gets success with 0 bytes received,
    // which is how a script expresses an orderly close.
    if (step.bytes.empty()) fake.reads.pop_front();
    return 0;
}
std::int32_t tcpWrite(std::int32_t, const unsigned char* buffer, std::uint32_t length) {
    fake.writes.emplace_back(buffer, buffer + length);
    return 0;
}
std::int32_t tcpInit(const char*, std::int32_t* socket, std::uint16_t) {
    *socket = 9;
    return 0;
}
// Fills three slots of the TCP table that share this signature.
std::int32_t tcpTwo(std::int32_t* a, std::int32_t* b) {
    *a = -1;
    *b = -1;
    return 0;
}
// Reports 1048 even though it sets a listening socket, so a test can check that the code reaches
// the caller.
std::int32_t tcpReady(const char*, std::int32_t* listening, const char*) {
    *listening = 8;
    return 1048;
}

// One scripted step is one data record, handed out in pieces (21) when the
// caller's buffer is smaller.
std::int32_t appcRead(std::int32_t, unsigned char* buffer, std::uint32_t max, std::int32_t,
                      std::uint32_t* received, std::int32_t*, std::int32_t*) {
    fake.readCapacities.push_back(max);
    fake.activeDuringRead = activeConversation();
    *received = 0;
    if (fake.reads.empty()) return 25;
    Step& step = fake.reads.front();
    const std::uint32_t n = std::min<std::uint32_t>(max, static_cast<std::uint32_t>(step.bytes.size()));
    std::copy_n(step.bytes.begin(), n, buffer);
    *received = n;
    step.bytes.erase(step.bytes.begin(), step.bytes.begin() + n);
    // A 5000-byte record read with room for 2048, 2048 and 4096 bytes gives 21, 21 and then the
    // last 904 bytes with the step's own rc.
    if (!step.bytes.empty()) return 21;
    const int rc = step.rc;
    fake.reads.pop_front();
    return rc;
}
std::int32_t appcWrite(std::int32_t, const unsigned char* buffer, std::uint32_t length) {
    fake.writes.emplace_back(buffer, buffer + length);
    return 0;
}
// Keeps the mode and password it was given for later checks. The id is set even when initRc makes
// the call fail.
std::int32_t appcInit(const char*, const char*, const char*, const char* mode, std::int32_t, std::int32_t,
                      std::int32_t, const char*, const char* password, std::int32_t* id) {
    fake.mode = mode;
    fake.password = password;
    *id = 42;
    return fake.initRc;
}
std::int32_t appcTerm(std::int32_t) { return 11; }
std::int32_t appcMaxWait(std::int32_t, std::int32_t ms) {
    fake.maxWait = ms;
    return 0;
}
std::int32_t appcSense(std::int32_t, std::uint32_t* sense) {
    *sense = fake.sense;
    return fake.senseRc;
}
// Without a script every call succeeds; otherwise each call uses up one result.
std::int32_t appcSideInfo(const char*, const char*) {
    if (fake.sideInfoResults.empty()) return 0;
    const int rc = fake.sideInfoResults.front();
    fake.sideInfoResults.pop_front();
    return rc;
}
std::int32_t appcStart() {
    ++fake.startCalls;
    return 0;
}

// Gives each test a fresh record and both entry tables filled with the fakes. TCPHOST and APPCHOST
// are the two locations that select the TCP and the APPC side.
class HostConversationFake : public ::testing::Test {
protected:
    void SetUp() override {
        fake = FakeLibrary();
        TransportBinding& b = transportBinding();
        // The entries are assigned by position, so their order must follow the table's
        // declaration. Both tables share getBuffer and freeBuffer, which puts the allocations of
        // either transport into one record.
        b.tcp = {tcpInit, tcpRead, tcpWrite, tcpTwo, tcpTwo, getBuffer, freeBuffer, tcpTwo, tcpReady};
        b.appc = {appcInit,  appcRead,   appcWrite,     appcTerm,    getBuffer,
                  freeBuffer, appcMaxWait, appcSense, appcSideInfo, appcStart};
        // Marks the tables as already filled, so that constructing a conversation uses the fakes
        // rather than loading a library over them.
        b.tcpLoaded = b.appcLoaded = true;
        b.perlisNodePresent = true;
        networkTypes().setType("TCPHOST", "*TCP");
        networkTypes().setType("APPCHOST", "*SNA");
    }
    static std::vector<std::string> logTexts() {
        std::vector<std::string> texts;
        for (const auto& line : test::errorLogLines()) texts.push_back(test::logText(line));
        return texts;
    }
    // Compares the complete message text, so the substitutions have to match exactly, not just the
    // number.
    static bool logged(int number, std::initializer_list<std::string> subs = {}) {
        const auto texts = logTexts();
        return std::find(texts.begin(), texts.end(), diag::messageText(number, subs)) != texts.end();
    }
};

TEST_F(HostConversationFake, RequestsUpTo32767BytesAreSentLongerOnesReturn4) {
    for (const char* location : {"TCPHOST", "APPCHOST"}) {
        // Both passes of the loop share one fake, so the first transport's write must not count
        // for the second.
        fake.writes.clear();
        HostConversation conversation(location);
        auto exact = TestRequest::ofLength(32767);
        EXPECT_EQ(conversation.usesTcp() ? conversation.sendTcp(exact) : conversation.sendAppc(exact), 0);
        ASSERT_EQ(fake.writes.size(), 1u);
        EXPECT_EQ(fake.writes[0], exact.bytes());
        auto tooLong = TestRequest::ofLength(32768);
        EXPECT_EQ(conversation.usesTcp() ? conversation.sendTcp(tooLong) : conversation.sendAppc(tooLong), 4);
        EXPECT_EQ(fake.writes.size(), 1u) << "nothing is written";
        // The buffer grew to 32767 for the first request and was left alone by the refused one.
        EXPECT_EQ(conversation.sendBufferSize(), 32767u);
    }
    EXPECT_TRUE(logged(137));
}

TEST_F(HostConversationFake, SendBufferGrowsToTheExactLengthAndIsReused) {
    HostConversation conversation("TCPHOST");
    // Construction obtains two buffers of 2048 bytes, one for sending and one for receiving.
    EXPECT_EQ(fake.allocations, (std::vector<std::uint32_t>{2048, 2048}));
    auto first = TestRequest::ofLength(3000);
    ASSERT_EQ(conversation.sendTcp(first), 0);
    EXPECT_EQ(conversation.sendBufferSize(), 3000u);
    // Growth is to the exact 3000 bytes, not to the next doubling at 4096 as on the receive side.
    EXPECT_EQ(fake.allocations.back(), 3000u);
    EXPECT_EQ(fake.releases, (std::vector<std::uint32_t>{2048}));
    auto second = TestRequest::ofLength(2500);
    ASSERT_EQ(conversation.sendTcp(second), 0);
    EXPECT_EQ(fake.allocations.size(), 3u) << "the 3000-byte buffer is reused";
    EXPECT_EQ(fake.writes[1], second.bytes());
}

TEST_F(HostConversationFake, SendBufferNotObtainedReturns5AndTheConversationStaysUsable) {
    HostConversation conversation("TCPHOST");
    // Set only after construction, so the two initial buffers are granted and just the growth to
    // 3000 fails.
    fake.failAllocationsAbove = 2048;
    auto big = TestRequest::ofLength(3000);
    EXPECT_EQ(conversation.sendTcp(big), 5);
    EXPECT_TRUE(logged(138));
    EXPECT_TRUE(fake.writes.empty());
    // 100 bytes fit the original 2048-byte buffer, so this send works only if the failed growth
    // did not give that buffer up.
    auto small = TestRequest::ofLength(100);
    EXPECT_EQ(conversation.sendTcp(small), 0);
    EXPECT_EQ(fake.writes.at(0), small.bytes());
}

TEST_F(HostConversationFake, AppcReplyInPiecesGrowsTheBufferByDoubling) {
    HostConversation conversation("APPCHOST");
    const auto record = replyBytes(5000);
    fake.reads.push_back({0, record});
    TestReply reply;
    ASSERT_EQ(conversation.receiveAppc(reply), 0);
    // The first read fills 2048 bytes, so the buffer doubles to 4096 with 2048 free. The second
    // fills that too, so it doubles to 8192 with 4096 free, and the last 904 bytes fit.
    EXPECT_EQ(fake.readCapacities, (std::vector<std::uint32_t>{2048, 2048, 4096}));
    EXPECT_EQ(conversation.receiveBufferSize(), 8192u);
    EXPECT_EQ(fake.allocations, (std::vector<std::uint32_t>{2048, 2048, 4096, 8192}));
    EXPECT_EQ(reply.decomposeCalls, 1);
    EXPECT_EQ(reply.bytes, record);
    // The offset returns to 0 once the reply has used up all received bytes; a value above 0 would
    // mean that bytes are left for another object.
    EXPECT_EQ(conversation.consumedOffset(), 0u);
}

TEST_F(HostConversationFake, TcpReplyInTwoReadsIsDecomposedOnce) {
    HostConversation conversation("TCPHOST");
    const auto whole = replyBytes(300, 4);
    fake.reads.push_back({0, {whole.begin(), whole.begin() + 100}});
    fake.reads.push_back({0, {whole.begin() + 100, whole.end()}});
    TestReply reply(4);
    ASSERT_EQ(conversation.receiveTcp(reply, LengthForm::kFourByte), 0);
    // After the first 100 bytes the prefix announces 300, so a second read is made into the
    // remaining 2048 - 100 = 1948 bytes.
    EXPECT_EQ(fake.readCapacities, (std::vector<std::uint32_t>{2048, 1948}));
    EXPECT_EQ(reply.decomposeCalls, 1);
    EXPECT_EQ(reply.bytes, whole);
    EXPECT_EQ(fake.activeDuringRead, &conversation);
    // The conversation is registered as active during the read and must be taken off again before
    // receiveTcp returns.
    EXPECT_EQ(activeConversationDepth(), 0);
}

TEST_F(HostConversationFake, TwoByteLengthSplitAcrossReadsIsWaitedFor) {
    HostConversation conversation("TCPHOST");
    const auto whole = replyBytes(600, 2);
    // 600 is 0x0258, so the first read brings only 02. Taking a length from that single byte would
    // be wrong; 58 has to arrive first.
    fake.reads.push_back({0, {whole.begin(), whole.begin() + 1}});
    fake.reads.push_back({0, {whole.begin() + 1, whole.end()}});
    TestReply reply(2);
    ASSERT_EQ(conversation.receiveTcp(reply, LengthForm::kTwoByte), 0);
    EXPECT_EQ(reply.bytes, whole);
}

TEST_F(HostConversationFake, PeerClosingBeforeTheLengthIsReachedIsAConnectionLost) {
    HostConversation conversation("TCPHOST");
    const auto whole = replyBytes(300, 4);
    fake.reads.push_back({0, {whole.begin(), whole.begin() + 100}});
    fake.reads.push_back({0, {}});  // orderly close: 0 bytes
    TestReply strict(4);
    EXPECT_EQ(conversation.receiveTcp(strict, LengthForm::kFourByte), 1054);
    // The reply object never sees the 100 bytes that did arrive, which is also why its own 175 for
    // size 100 and offset 0 must be absent below.
    EXPECT_EQ(strict.decomposeCalls, 0);
    EXPECT_EQ(fake.readCapacities.size(), 2u);
    EXPECT_EQ(conversation.consumedOffset(), 0u);
    EXPECT_TRUE(conversation.ended());
    EXPECT_TRUE(logged(1054));
    EXPECT_FALSE(logged(175, {"100", "0"}));
}

TEST_F(HostConversationFake, ChainedObjectsAreDecomposedFromOneRead) {
    HostConversation conversation("TCPHOST");
    auto both = replyBytes(10);
    const auto second = replyBytes(20);
    both.insert(both.end(), second.begin(), second.end());
    fake.reads.push_back({0, both});
    TestReply first(2), next(2);
    ASSERT_EQ(conversation.receiveTcp(first, LengthForm::kTwoByte), 0);
    EXPECT_EQ(first.bytes, replyBytes(10));
    // The read brought 10 + 20 = 30 bytes and the first object took 10. The offset stays there so
    // that the next receive starts at the second object.
    EXPECT_EQ(conversation.consumedOffset(), 10u);
    ASSERT_EQ(conversation.receiveTcp(next, LengthForm::kTwoByte), 0);
    EXPECT_EQ(fake.readCapacities.size(), 1u) << "no second read";
    EXPECT_EQ(next.bytes, second);
    // The second object ends at byte 30, the end of what was received, so the offset is reset.
    EXPECT_EQ(conversation.consumedOffset(), 0u);
}

TEST_F(HostConversationFake, DecomposePastTheReceivedBytesLogs175AndResets) {
    HostConversation conversation("APPCHOST");
    fake.reads.push_back({0, replyBytes(30, 2)});
    // The object takes its declared 30 bytes plus 20, which moves the offset to 50 with only 30
    // received. It does not log this itself, so the 175 comes from the conversation, and the
    // receive still returns 0.
    TestReply trusting(2, true, 20);  // reads 20 bytes more than its length says
    EXPECT_EQ(conversation.receiveAppc(trusting), 0);
    EXPECT_EQ(conversation.consumedOffset(), 0u);
    EXPECT_TRUE(logged(175, {"30", "50"}));
}

TEST_F(HostConversationFake, RepliesBeyond32767BytesFailWithoutReadingOn) {
    {
        HostConversation conversation("APPCHOST");
        fake.reads.push_back({0, replyBytes(40000)});
        TestReply reply;
        EXPECT_EQ(conversation.receiveAppc(reply), HostConversation::kReplyTooLong);
        // Doubling 16384 would give 32768, so the last growth is capped at 32767.
        EXPECT_EQ(conversation.receiveBufferSize(), 32767u);
        EXPECT_EQ(reply.decomposeCalls, 0);
    }
    {
        HostConversation conversation("TCPHOST");
        // The record above was not read to its end, and its rest would otherwise be handed to the
        // TCP conversation.
        fake.reads.clear();
        fake.readCapacities.clear();
        fake.reads.push_back({0, replyBytes(40000, 4)});
        TestReply reply(4);
        // The announced 40000 does not stop the receive at once: the buffer is filled to its limit
        // first, as the capacities below show.
        EXPECT_EQ(conversation.receiveTcp(reply, LengthForm::kFourByte), HostConversation::kReplyTooLong);
        // 2048 + 2048 + 4096 + 8192 + 16383: the buffer is full at 32767.
        EXPECT_EQ(fake.readCapacities, (std::vector<std::uint32_t>{2048, 2048, 4096, 8192, 16383}));
        EXPECT_EQ(reply.decomposeCalls, 0);
    }
    EXPECT_TRUE(logged(191, {"32767"}));
}

TEST_F(HostConversationFake, TransportCodesAreLoggedAndReturned) {
    HostConversation tcp("TCPHOST");
    fake.reads.push_back({1054, {}});
    TestReply reply;
    EXPECT_EQ(tcp.receiveTcp(reply, LengthForm::kTwoByte), 1054);
    EXPECT_TRUE(logged(1054));
    // The code comes back unchanged from the fake tcpReady, although that call did fill in a
    // socket.
    EXPECT_EQ(tcp.readyToAccept("", "446"), 1048);
    EXPECT_TRUE(logged(1048));

    HostConversation appc("APPCHOST");
    EXPECT_EQ(appc.terminateAppc(), 11);
    EXPECT_TRUE(logged(144));
}

TEST_F(HostConversationFake, AppcInitialiseRejectedWithSenseDataLogs139Then127) {
    HostConversation conversation("APPCHOST");
    fake.initRc = 6;
    // The leading zero matters: the log must show all eight hex digits, 080F6051.
    fake.sense = 0x080F6051;
    EXPECT_EQ(conversation.initialise("REDIVOZI", "APPCHOST", "", 2, 0, 3, "USER1", "pw-not-logged"), 6);
    const auto texts = logTexts();
    const auto at139 = std::find(texts.begin(), texts.end(), diag::messageText(139));
    ASSERT_NE(at139, texts.end());
    // Guards the dereference below: 139 must not be the last entry, because 127 has to follow it
    // directly.
    ASSERT_NE(at139 + 1, texts.end());
    EXPECT_EQ(*(at139 + 1), diag::messageText(127, {"080F6051"}));
    EXPECT_EQ(test::readFile(test::errorLogPath()).find("pw-not-logged"), std::string::npos);

    // Now the sense query itself fails. That adds 146 to the log, but the caller still gets the 6
    // of the failed initialise.
    fake.senseRc = 13;
    EXPECT_EQ(conversation.initialise("REDIVOZI", "APPCHOST", "", 2, 0, 3, "USER1", "x"), 6);
    EXPECT_TRUE(logged(146));
}

TEST_F(HostConversationFake, AppcInitialiseChoosesTheModeAndSetsTheWait) {
    HostConversation withNode("APPCHOST");
    EXPECT_EQ(withNode.initialise("FVDCROCW", "APPCHOST", "", 2, 0, 3, "U", "P"), 0);
    EXPECT_EQ(fake.mode, "QPCSUPP");
    EXPECT_EQ(fake.maxWait, 600000);
    // Only this flag differs between the two conversations, and the mode changes from QPCSUPP to
    // #INTER. SetUp puts the flag back for the next test.
    transportBinding().perlisNodePresent = false;
    HostConversation withoutNode("APPCHOST");
    EXPECT_EQ(withoutNode.initialise("FVDCROCW", "APPCHOST", "", 2, 0, 3, "U", "P"), 0);
    EXPECT_EQ(fake.mode, "#INTER");
}

TEST_F(HostConversationFake, DeallocatedReceiveIsRetriedOnce) {
    HostConversation conversation("APPCHOST");
    fake.reads.push_back({12, {}});
    fake.reads.push_back({0, replyBytes(40)});
    TestReply reply;
    EXPECT_EQ(conversation.receiveAppc(reply), 0);
    EXPECT_EQ(reply.bytes, replyBytes(40));
    EXPECT_TRUE(logged(145));

    // The retry is counted per receive, so this call gets one of its own. It uses up both 12s and
    // leaves the 40-byte reply unread in the script.
    fake.reads.push_back({12, {}});
    fake.reads.push_back({12, {}});
    fake.reads.push_back({0, replyBytes(40)});
    EXPECT_EQ(conversation.receiveAppc(reply), 12) << "retried once, not again";
    EXPECT_EQ(fake.reads.size(), 1u);
}

TEST_F(HostConversationFake, SideInformationStartsAppcOnceOn28) {
    HostConversation conversation("APPCHOST");
    fake.sideInfoResults = {28, 0};
    EXPECT_EQ(conversation.setServiceSideInfo("FVDCROCW", "x"), 0);
    EXPECT_EQ(fake.startCalls, 1);
    // Start and retry happen once per call. A third attempt would find the script empty and return
    // 0, so the 28 also proves that there was none.
    fake.sideInfoResults = {28, 28};
    EXPECT_EQ(conversation.setServiceSideInfo("FVDCROCW", "x"), 28);
    EXPECT_EQ(fake.startCalls, 2);
}

TEST_F(HostConversationFake, BuffersGoBackReceiveFirstAndConstructionWithoutBuffersRaises5) {
    {
        HostConversation conversation("TCPHOST");
        auto big = TestRequest::ofLength(3000);
        ASSERT_EQ(conversation.sendTcp(big), 0);
        // Drops the 2048-byte send buffer that was released when it grew to 3000, leaving just the
        // releases made by the destructor.
        fake.releases.clear();
    }
    // The receive buffer, still 2048 bytes, goes back before the 3000-byte send buffer.
    EXPECT_EQ(fake.releases, (std::vector<std::uint32_t>{2048, 3000}));
    EXPECT_TRUE(fake.live.empty());

    // With every allocation refused the constructor cannot get its buffers and must throw, leaving
    // nothing allocated behind.
    fake.failAllocationsAbove = 0;
    try {
        HostConversation conversation("TCPHOST");
        FAIL() << "no exception";
    } catch (const WvccCommException& e) {
        EXPECT_EQ(e.errorId(), 5);
    }
    EXPECT_TRUE(logged(138));
    EXPECT_TRUE(fake.live.empty());
}

TEST(HostConversationBinding, LibraryThatCannotBeLoadedRaises188WithItsFileName) {
    networkTypes().setType("TCPHOST", "*TCP");
    transportBinding().names.tcp = "NOSUCHTCP.DLL";
    try {
        HostConversation conversation("TCPHOST");
        FAIL() << "no exception";
    } catch (const WvccCommException& e) {
        EXPECT_EQ(e.errorId(), 188);
        // The text names the file actually looked for: the .DLL ending is dropped and the name
        // becomes lib plus NOSUCHTCP plus .so.
        EXPECT_NE(e.text().find("libNOSUCHTCP.so"), std::string::npos);
    }
    // A failed load must not leave the binding marked as loaded, or a later conversation would use
    // entries that were never filled.
    EXPECT_FALSE(transportBinding().tcpLoaded);
}

TEST(HostConversationBinding, SecondConversationReusesTheLoadedLibrary) {
    networkTypes().setType("TCPHOST", "*TCP");
    HostConversation first("TCPHOST");
    HostConversation second("TCPHOST");
    EXPECT_TRUE(transportBinding().tcpLoaded);
    // The binding is shared by all conversations, so constructing the second one adds no load.
    EXPECT_EQ(transportBinding().tcpLoads, 1);
}

TEST(HostConversationBinding, AppcWithoutTheNodeSoftwareLoadsTheOtherLibrary) {
    // A missing node library is not an error, unlike a missing TCP library: construction succeeds
    // and only the flag turns false.
    transportBinding().names.nodeOperations = "NOSUCHNODE.DLL";
    HostConversation conversation("APPCHOST");
    EXPECT_FALSE(conversation.perlisNodePresent());
    EXPECT_TRUE(transportBinding().appcLoaded);
}

}  // namespace
}  // namespace hlx
