// The replies of the DDM server to record-level requests as the host's
// clients send them, DSS by DSS: which object starts each DSS, where the
// host messages come, how many records a read delivers and where it leaves
// the cursor, and what a chain does after a request fails. Expected shapes
// from the host's documented replies: a record condition is the I/O feedback
// followed by a host message, never a 0x12xx reply message.
#include <gtest/gtest.h>

#include "ddm_requests.h"
#include "demo_files.h"
#include "sim_process.h"

namespace hlx::test {
namespace {

using namespace ddm;
using demo::customerKey;

constexpr int kDdmPort = 446;
constexpr std::uint8_t kContinueOnError = 0x20;

Bytes options(std::uint8_t positioning, std::uint8_t lock, std::uint8_t data, std::uint8_t operation) {
    return {positioning, lock, data, operation};
}

struct Session {
    std::unique_ptr<DdmClient> client;
    explicit Session(SimProcess& sim) : client(signedOnSession(sim.port(kDdmPort), "HLXDEMO", "DEMOPASS")) {}

    std::vector<Dss> send(const Bytes& request) {
        auto reply = client->exchange(request);
        EXPECT_TRUE(reply.has_value());
        return reply.value_or(std::vector<Dss>{});
    }
    std::size_t open(const std::string& name, const FileControlBlock& fcb) {
        auto feedback = find(send(openRequest(client->next(), name, fcb)), cp::kOpenFeedback);
        EXPECT_TRUE(feedback.has_value());
        return feedback ? get16(feedback->value, 63) : 0;
    }
    std::vector<Dss> get(const std::string& name, std::uint16_t command, const Bytes& optionBytes, const Bytes& list = {}) {
        return send(readRequest(client->next(), command, name, optionBytes, list));
    }
    // Position before the first record (01 02 01 01) or after the last
    // (02 02 01 01), with a one-byte record data object.
    std::vector<Dss> position(const std::string& name, std::uint8_t to) {
        return send(withRecords(client->next(), cp::kFeod, name, object(cp::kOptions, options(to, 0x02, 0x01, 0x01)),
                                Bytes{0x00}));
    }
};

// The customer numbers in a read's record data, stepping by the increment.
std::vector<int> numbersIn(const std::vector<Dss>& reply, std::size_t increment) {
    std::vector<int> numbers;
    auto data = find(reply, cp::kRecordData);
    auto io = find(reply, cp::kIoFeedback);
    if (!data || !io) return numbers;
    const std::size_t count = get16(io->value, 14);
    for (std::size_t i = 0; i < count && (i + 1) * increment <= data->value.size(); ++i)
        numbers.push_back(demo::zonedValue(data->value, i * increment, 6));
    return numbers;
}

TEST(DdmReplyShapes, PositioningReadsOnABlockedOpenDeliverOneRecordAndLeaveTheCursorOnIt) {
    SimProcess sim;
    Session s(sim);
    const std::size_t increment = s.open("VIZ1", FileControlBlock("CUSTF").blocked(4));
    const Bytes next = options(0x03, 0, 0, 0x01), previous = options(0x04, 0, 0, 0x01);
    struct Step {
        const char* what;
        std::uint16_t command;
        Bytes optionBytes;
        Bytes list;
        std::vector<int> delivered;
    };
    const Step steps[] = {
        {"first", cp::kGet, options(0x01, 0, 0, 0x01), {}, {1001}},
        {"next after first", cp::kGet, next, {}, {1002, 1003, 1004, 1005}},
        {"same", cp::kGet, options(0x21, 0, 0, 0x01), {}, {1005}},
        {"last", cp::kGet, options(0x02, 0, 0, 0x01), {}, {1006}},
        {"previous after last", cp::kGet, previous, {}, {1005, 1004, 1003, 1002}},
        {"by record number 3", cp::kGetDirect, options(0x08, 0, 0, 0x02), controlRecordNumber(3), {1003}},
        {"next after it", cp::kGet, next, {}, {1004, 1005, 1006}},
        {"by key 1002", cp::kGetByKey, options(0x0B, 0, 0, 0x03), controlKey(customerKey(1002), 1), {1002}},
        {"next after it", cp::kGet, next, {}, {1003, 1004, 1005, 1006}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        auto reply = s.get("VIZ1", step.command, step.optionBytes, step.list);
        // Record data and its feedback together in the reply's only DSS.
        EXPECT_EQ(replyShape(reply), "3:D405,D402");
        EXPECT_EQ(numbersIn(reply, increment), step.delivered);
    }
    EXPECT_EQ(replyShape(s.get("VIZ1", cp::kGet, next)), "3:D402 | 2:D201(CPF5001/4)");
}

TEST(DdmReplyShapes, GetMultipleDeliversUpToItsCountInReadingOrder) {
    SimProcess sim;
    Session s(sim);
    const std::size_t increment = s.open("VIZ1", FileControlBlock("CUSTF").blocked(2));
    const Bytes next = options(0x03, 0, 0, 0x01), previous = options(0x04, 0, 0, 0x01);
    auto reply = s.get("VIZ1", cp::kGetMultiple, next, controlCount(5));
    EXPECT_EQ(replyShape(reply), "3:D405,D402");
    EXPECT_EQ(numbersIn(reply, increment), (std::vector<int>{1001, 1002, 1003, 1004, 1005}));
    // The next get multiple goes on from the last record sent; backwards the
    // record before the cursor comes first.
    EXPECT_EQ(numbersIn(s.get("VIZ1", cp::kGetMultiple, next, controlCount(5)), increment), (std::vector<int>{1006}));
    EXPECT_EQ(replyShape(s.get("VIZ1", cp::kGetMultiple, next, controlCount(5))), "3:D402 | 2:D201(CPF5001/4)");
    EXPECT_EQ(replyShape(s.position("VIZ1", 0x02)), "3:D402");
    EXPECT_EQ(numbersIn(s.get("VIZ1", cp::kGetMultiple, previous, controlCount(3)), increment),
              (std::vector<int>{1006, 1005, 1004}));
}

TEST(DdmReplyShapes, PositionBeforeFirstAndAfterLast) {
    SimProcess sim;
    Session s(sim);
    const std::size_t increment = s.open("VIZ1", FileControlBlock("CUSTF").blocked(3));
    const Bytes next = options(0x03, 0, 0, 0x01), previous = options(0x04, 0, 0, 0x01);
    auto positioned = s.position("VIZ1", 0x02);
    ASSERT_EQ(positioned.size(), 1u);
    EXPECT_EQ(replyShape(positioned), "3:D402");
    EXPECT_EQ(get16(find(positioned, cp::kIoFeedback)->value, 14), 0);
    EXPECT_EQ(numbersIn(s.get("VIZ1", cp::kGet, previous), increment), (std::vector<int>{1006, 1005, 1004}));
    EXPECT_EQ(replyShape(s.position("VIZ1", 0x01)), "3:D402");
    EXPECT_EQ(numbersIn(s.get("VIZ1", cp::kGet, next), increment), (std::vector<int>{1001, 1002, 1003}));
    // Positioning other than to first or last is a value the host does not take.
    auto refused = s.send(withRecords(s.client->next(), cp::kFeod, "VIZ1", object(cp::kOptions, options(0x03, 0x02, 0x01, 0x01)),
                                      Bytes{0x00}));
    EXPECT_EQ(replyShape(refused), "2:1252(8)");
}

TEST(DdmReplyShapes, RecordConditionsAreTheFeedbackThenAHostMessage) {
    SimProcess sim;
    Session s(sim);
    const std::size_t increment = s.open("VIZ1", FileControlBlock("CUSTF").withOptions(0x103E));
    s.open("VIZ2", FileControlBlock("CUSTF"));
    auto slot = [&](int number) { return demo::customerSlot({number, "Shapes", "Here", 0, std::nullopt}, increment); };
    const Bytes forUpdate = options(0x0B, 0x03, 0x00, 0x03);
    struct Case {
        const char* what;
        Bytes request;
        const char* shape;
    };
    const Case cases[] = {
        {"not found by key", readRequest(s.client->next(), cp::kGetByKey, "VIZ1", options(0x0B, 0, 0, 0x03),
                                         controlKey(customerKey(4711), 1)),
         "3:D402 | 2:D201(CPF5006/8)"},
        {"not found by number", readRequest(s.client->next(), cp::kGetDirect, "VIZ1", options(0x08, 0, 0, 0x02),
                                            controlRecordNumber(70)),
         "3:D402 | 2:D201(CPF5006/8)"},
        {"delete without a record read for update", fileCommand(s.client->next(), cp::kDelete, "VIZ1"),
         "3:D402 | 2:D201(CPF5013/8)"},
        {"duplicate key", withRecords(s.client->next(), cp::kPutMultiple, "VIZ1", {}, slot(1004)),
         "3:D402 | 2:D201(CPF5026/8)"},
        {"write through a read-only open", withRecords(s.client->next(), cp::kPutMultiple, "VIZ2", {}, slot(3001)),
         "3:D402 | 2:D201(CPF5149/8)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(replyShape(s.send(c.request)), c.shape);
    }
    // A key read through an arrival-sequence open.
    FileControlBlock arrival("CUSTF");
    arrival.accessPath = 0x80;
    s.open("VIZ3", arrival);
    EXPECT_EQ(replyShape(s.get("VIZ3", cp::kGetByKey, options(0x0B, 0, 0, 0x03), controlKey(customerKey(1001), 1))),
              "3:D402 | 2:D201(CPF5149/8)");

    // Put multiple, the one write of some clients: the count the feedback
    // gives, and at a duplicate key the records before it written.
    auto two = s.send(withRecords(s.client->next(), cp::kPutMultiple, "VIZ1", {}, join({slot(3001), slot(3002)})));
    EXPECT_EQ(replyShape(two), "3:D402");
    EXPECT_EQ(get16(find(two, cp::kIoFeedback)->value, 14), 2);
    auto partly = s.send(withRecords(s.client->next(), cp::kPutMultiple, "VIZ1", {}, join({slot(3003), slot(1001), slot(3004)})));
    EXPECT_EQ(replyShape(partly), "3:D402 | 2:D201(CPF5026/8)");
    EXPECT_EQ(get16(find(partly, cp::kIoFeedback)->value, 14), 1);

    // Delete with no option list after a read for update: one DSS, the feedback.
    ASSERT_EQ(replyShape(s.get("VIZ1", cp::kGetByKey, forUpdate, controlKey(customerKey(3003), 1))), "3:D405,D402");
    auto deleted = s.send(fileCommand(s.client->next(), cp::kDelete, "VIZ1"));
    EXPECT_EQ(replyShape(deleted), "3:D402");
    EXPECT_EQ(get16(find(deleted, cp::kIoFeedback)->value, 14), 1);
    // Update of the record read for update, and without one.
    ASSERT_EQ(replyShape(s.get("VIZ1", cp::kGetByKey, forUpdate, controlKey(customerKey(3001), 1))), "3:D405,D402");
    const Bytes update = object(cp::kOptions, options(0x21, 0x03, 0x00, 0x07));
    EXPECT_EQ(replyShape(s.send(withRecords(s.client->next(), cp::kUpdate, "VIZ1", update, slot(3001)))), "3:D402");
    EXPECT_EQ(replyShape(s.send(withRecords(s.client->next(), cp::kUpdate, "VIZ1", update, slot(3001)))),
              "3:D402 | 2:D201(CPF5013/8)");
}

TEST(DdmReplyShapes, CloseCommitRollbackAndCommandsAnswerExactlyAsTheHostDoes) {
    SimProcess sim;
    Session s(sim);
    // Start commitment control, commit and rollback: ENDUOWRM (LL 15) with
    // SVRCOD and UOWDSP 1 or 2, alone in one reply DSS.
    ASSERT_EQ(replyShape(s.send(command(s.client->next(), cp::kStartCommit, join({u16Object(0x11BA, 1), u16Object(0x1472, 0x2441)})))),
              "2:124B(0)");
    for (auto [request, disposition] : {std::pair{cp::kCommit, 1}, std::pair{cp::kRollback, 2}}) {
        const std::uint16_t correlator = s.client->next();
        auto ended = s.send(command(correlator, request, u8Object(0x11B5, 0xF1)));
        ASSERT_EQ(ended.size(), 1u);
        EXPECT_EQ(ended[0].format, 0x02);
        EXPECT_EQ(ended[0].correlator, correlator);
        EXPECT_EQ(ended[0].content, (Bytes{0x00, 0x0F, 0x22, 0x0C, 0x00, 0x06, 0x11, 0x49, 0x00, 0x04, 0x00, 0x05, 0x21,
                                           0x15, static_cast<std::uint8_t>(disposition)}));
    }
    // Close of any close type the host knows: one reply DSS holding a host
    // message with nothing but SVRCOD 0.
    for (std::uint8_t type : {0x00, 0x01, 0x02, 0x03}) {
        s.open("VIZ1", FileControlBlock("CUSTF"));
        const std::uint16_t correlator = s.client->next();
        auto closed = s.send(command(correlator, cp::kClose, join({object(cp::kDclnam, ebcdic("VIZ1")), u8Object(0xD121, type)})));
        ASSERT_EQ(closed.size(), 1u);
        EXPECT_EQ(closed[0].format, 0x02);
        EXPECT_EQ(closed[0].correlator, correlator);
        EXPECT_EQ(closed[0].content, (Bytes{0x00, 0x0A, 0xD2, 0x01, 0x00, 0x06, 0x11, 0x49, 0x00, 0x00}));
    }
    s.open("VIZ1", FileControlBlock("CUSTF"));
    EXPECT_EQ(replyShape(s.send(command(s.client->next(), cp::kClose, join({object(cp::kDclnam, ebcdic("VIZ1")), u8Object(0xD121, 8)})))),
              "2:1252(8)");
    // Commands: each DSS starts with a host message; one without a message
    // of its own answers a host message with SVRCOD 0 and no identifier.
    auto run = [&](const std::string& text) {
        return replyShape(s.send(command(s.client->next(), cp::kSubmit, object(cp::kCommandText, ebcdic(text)))));
    };
    EXPECT_EQ(run("CRTLIB LIB(SHAPES)"), "2:D201(CPC2102/0)");
    EXPECT_EQ(run("SNDMSG MSG(HELLO) TOUSR(QSYSOPR)"), "2:D201(/0)");
    EXPECT_EQ(run("DLTLIB LIB(NOSUCH)"), "2:D201(CPF2110/8)");
}

TEST(DdmReplyShapes, AFailedRequestEndsItsChainUnlessItMayContinue) {
    SimProcess sim;
    Session s(sim);
    const std::size_t increment = s.open("VIZ1", FileControlBlock("CUSTF").withOptions(0x1012));
    auto slot = [&](int number) { return demo::customerSlot({number, "Chained", "Here", 0, std::nullopt}, increment); };
    // Force end of data with a block whose second record is a duplicate key,
    // then the close, in one chain.
    auto chain = [&](int first, bool continueOnError) {
        const std::uint16_t forced = s.client->next(), closing = s.client->next();
        Bytes request = command(forced, cp::kFeod, join({object(cp::kDclnam, ebcdic("VIZ1")), object(cp::kOptions, options(0x02, 0, 0, 0x0A))}),
                                true, true);
        if (continueOnError) request[3] |= kContinueOnError;
        request = join({request, dss(3, forced, object(cp::kRecordData, join({slot(first), slot(1002)})), true),
                        closeRequest(closing, "VIZ1")});
        return std::pair{s.send(request), std::pair{forced, closing}};
    };
    auto [stopped, correlators] = chain(3101, false);
    EXPECT_EQ(replyShape(stopped), "3:D402 | 2:D201(CPF5026/8)");
    for (const auto& d : stopped) EXPECT_EQ(d.correlator, correlators.first);
    // The close was not run: the file is still open, and closes by itself.
    EXPECT_EQ(replyShape(s.send(closeRequest(s.client->next(), "VIZ1"))), "2:D201(/0)");

    s.open("VIZ1", FileControlBlock("CUSTF").withOptions(0x1012));
    auto [continued, both] = chain(3102, true);
    EXPECT_EQ(replyShape(continued), "3:D402 | 2:D201(CPF5026/8) | 2:D201(/0)");
    ASSERT_EQ(continued.size(), 3u);
    EXPECT_EQ(continued[2].correlator, both.second);
    EXPECT_EQ(replyShape(s.send(closeRequest(s.client->next(), "VIZ1"))), "2:1256(8)");  // closed already
}

TEST(DdmReplyShapes, ARecordReadFollowedByMoreRepliesKeepsItsFeedbackInTheNextDss) {
    // A host message of the command line after every read: the record data
    // then ends its DSS, and the feedback starts the next one.
    SimProcess sim({"--ddm-message", "CPI9801:02:D00C"});
    Session s(sim);
    s.open("VIZ1", FileControlBlock("CUSTF"));
    auto reply = s.get("VIZ1", cp::kGet, options(0x01, 0, 0, 0x01));
    EXPECT_EQ(replyShape(reply), "3:D405 | 3:D402 | 2:D201(CPI9801/0)");
}

TEST(DdmReplyShapes, AHostWithoutStartCommitmentControlRefusesTheRequest) {
    SimProcess sim({"--refuse-start-commitment"});
    Session s(sim);
    auto refused = s.send(command(s.client->next(), cp::kStartCommit, join({u16Object(0x11BA, 1), u16Object(0x1472, 0x2441)})));
    EXPECT_EQ(replyShape(refused), "2:1250(8)");
    auto named = child(*find(refused, 0x1250), 0x000C);
    ASSERT_TRUE(named);
    EXPECT_EQ(get16(named->value, 0), 0x105C);
}

}  // namespace
}  // namespace hlx::test
