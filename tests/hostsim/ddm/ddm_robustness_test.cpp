// What the DDM server does with requests that break the protocol, with two
// jobs on one record, and with data across a restart and a dropped
// connection. Reply messages and codes from the DDM documentation.
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <sstream>

#include "appc/appc_wire.h"
#include "ddm_requests.h"
#include "demo_files.h"
#include "sim_process.h"
#include "support/run_program.h"
#include "support/sandbox.h"

namespace hlx::test {
namespace {

using namespace ddm;

// Starts a simulator per test, signs sessions on to its DDM port and sends requests built byte by
// byte, judging the replies by their code points and the files by reading them back. Requests go
// through send(), openCustomers() has to come before a read or write under a file name, and its
// return value sizes the slots that are written. customerNumbers() then lists what the file holds,
// for comparison with the fixture plus the numbers a test added. Where the effect follows a
// dropped connection, the tests poll, as the server handles the drop in its own time.
constexpr int kDdmPort = 446;
const Bytes kReadFirst = {0x01, 0x00, 0x00, 0x01};
const Bytes kReadNext = {0x03, 0x00, 0x00, 0x01};
const Bytes kByKeyEqual = {0x0B, 0x00, 0x00, 0x03};
// Differs from kByKeyEqual in the second byte alone, and that byte is what makes the read lock its
// record.
const Bytes kByKeyForUpdate = {0x0B, 0x03, 0x00, 0x03};

// Fills six zoned digits from the right, so 1001 becomes F0 F0 F1 F0 F0 F1. Digits above the sixth
// are dropped, and a negative value does not give a valid key.
Bytes zonedKey(int value) {
    Bytes key(6, 0xF0);
    for (int i = 5; i >= 0; --i, value /= 10) key[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0xF0 | value % 10);
    return key;
}

// Uses EXPECT because ASSERT cannot return from a function with a result. After a failed exchange
// the caller gets an empty list, so its own search for a reply object fails next.
std::vector<Dss> send(DdmClient& client, const Bytes& request) {
    auto reply = client.exchange(request);
    EXPECT_TRUE(reply.has_value());
    return reply.value_or(std::vector<Dss>{});
}

// Returns the record increment from the open feedback, the slot size that customerSlot() needs, or
// 0 when the open failed. Sessions that only read pass 0x1022; those that write keep the default.
std::size_t openCustomers(DdmClient& client, const std::string& name, std::uint16_t options = 0x103E,
                          std::optional<std::uint8_t> commitment = std::nullopt) {
    FileControlBlock fcb("CUSTF");
    fcb.withOptions(options);
    fcb.commitment = commitment;
    auto reply = send(client, openRequest(client.next(), name, fcb));
    auto feedback = find(reply, cp::kOpenFeedback);
    EXPECT_TRUE(feedback.has_value());
    return feedback ? get16(feedback->value, 63) : 0;
}

// Reads first, then next, until a reply carries no record data. An error reply or a lost
// connection ends the loop too, so a failure shows up as a short or empty list. Each call starts
// again at the first record, which lets a test call it repeatedly.
std::vector<int> customerNumbers(DdmClient& client, const std::string& name) {
    std::vector<int> numbers;
    auto reply = send(client, readRequest(client.next(), cp::kGet, name, kReadFirst, {}));
    while (auto data = find(reply, cp::kRecordData)) {
        numbers.push_back(demo::zonedValue(data->value, 0, 6));
        reply = send(client, readRequest(client.next(), cp::kGet, name, kReadNext, {}));
    }
    return numbers;
}

// What a new simulator's file holds. Records the tests add have higher numbers, so they can simply
// be appended to the expected list.
const std::vector<int> kFixtureCustomers = {1001, 1002, 1003, 1004, 1005, 1006};

TEST(DdmRobustnessTest, MalformedRequestsGetTheErrorReplyAndChangeNothing) {
    SimProcess sim;
    auto client = signedOnSession(sim.port(kDdmPort), "HLXDEMO", "DEMOPASS");
    std::size_t increment = openCustomers(*client, "VIZ1");
    // Serves as the base of the oversized slot below; its number 1100 would stand out in the final
    // read if the server stored it.
    Bytes good = demo::customerSlot({1100, "Must not land", "Nowhere", 0, std::nullopt}, increment);
    Bytes name = object(cp::kDclnam, ebcdic("VIZ1"));

    // syntaxCode is set for the 0x124C replies alone, which carry a one-byte reason in a child
    // object.
    struct Case {
        const char* what;
        Bytes request;
        std::uint16_t reply;
        std::optional<std::uint8_t> syntaxCode;
    };
    Bytes truncatedParameter = join({name, Bytes{0x00, 0x40, 0xD1, 0x19, 0x01}});  // LL 64, one byte there
    Bytes shortParameter = join({name, Bytes{0x00, 0x02, 0xD1, 0x19}});            // LL below its header
    Bytes longCommand = dss(1, 50, Bytes{0x00, 0x30, 0xD0, 0x0C, 0x00, 0x04, 0x11, 0x36});  // command LL past the DSS
    Bytes tooLong = good;
    tooLong.push_back(0x40);  // one byte more than a slot, and no whole number of records
    // One byte over the record length, where tooLong is one byte over the slot: the two sizes are
    // refused separately.
    Bytes record = demo::customerRecord({1101, "Too long", "X", 0, std::nullopt});
    record.push_back(0x40);
    const Case cases[] = {
        {"command LL past the DSS", longCommand, 0x124C, 0x08},
        {"truncated parameter", command(51, cp::kGet, truncatedParameter), 0x124C, 0x08},
        {"parameter shorter than its header", command(52, cp::kGet, shortParameter), 0x124C, 0x07},
        {"unknown command", command(53, 0xD0FF, name), 0x1250, std::nullopt},
        {"unknown parameter", command(54, cp::kDelete, join({name, u16Object(0x2FFF, 1)})), 0x1251, std::nullopt},
        {"required parameter missing", command(55, cp::kGet, name), 0x124C, 0x0E},
        {"record longer than the record length", withRecords(56, cp::kPut, "VIZ1", {}, record), 0x1252, std::nullopt},
        {"slot one byte too long", withRecords(57, cp::kPut, "VIZ1", {}, tooLong), 0x1252, std::nullopt},
        {"bad option bytes", readRequest(58, cp::kGet, "VIZ1", Bytes{0x77, 0x00, 0x00, 0x01}, {}), 0x1252, std::nullopt},
        {"control list without its end", readRequest(59, cp::kGetDirect, "VIZ1", Bytes{0x08, 0, 0, 2}, Bytes{0x02, 0x00, 0x04, 0, 0}), 0x1252, std::nullopt},
        {"file not open", readRequest(60, cp::kGet, "VIZ9", kReadFirst, {}), 0x1256, std::nullopt},
    };
    // The cases share one session on purpose: if a bad request left the server out of step with
    // the byte stream, the next case would fail.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto reply = send(*client, c.request);
        ASSERT_FALSE(reply.empty());
        auto rm = find(reply, c.reply);
        ASSERT_TRUE(rm);
        EXPECT_EQ(svrcod(*rm), 8);
        if (c.syntaxCode) {
            auto code = child(*rm, 0x11B4);
            ASSERT_TRUE(code);
            EXPECT_EQ(code->value, Bytes{*c.syntaxCode});
        }
        // An error reply must not bring a record along with it.
        EXPECT_FALSE(find(reply, cp::kRecordData));
    }
    // The session goes on, and nothing was written.
    EXPECT_EQ(customerNumbers(*client, "VIZ1"), kFixtureCustomers);

    // A DSS whose own length is below its header, or that lacks 0xD0: the
    // framing is lost; the error reply, then the connection ends.
    for (Bytes broken : {Bytes{0x00, 0x03, 0xD0, 0x01, 0x00, 0x07}, Bytes{0x00, 0x0A, 0xC0, 0x01, 0x00, 0x08, 0, 4, 0x10, 0x41}}) {
        // Each broken DSS needs a connection of its own, because the server closes it afterwards.
        // The first gives a length of 3, less than the six-byte header; the second has 0xC0 where
        // 0xD0 belongs.
        auto other = signedOnSession(sim.port(kDdmPort), "HLXDEMO", "DEMOPASS");
        auto reply = send(*other, broken);
        auto rm = find(reply, 0x124C);
        ASSERT_TRUE(rm);
        EXPECT_TRUE(other->wire().closedByPeer());
    }
    // The server keeps serving.
    auto fresh = signedOnSession(sim.port(kDdmPort), "HLXDEMO", "DEMOPASS");
    openCustomers(*fresh, "VIZ1", 0x1022);
    EXPECT_EQ(customerNumbers(*fresh, "VIZ1"), kFixtureCustomers);
}

// A DSS longer than its 2-byte length, as a client sends it: the first 32767
// bytes under the length 0xFFFF, then segments of a 2-byte length (0x8000 =
// more follow) and data.
Bytes continued(const Bytes& whole) {
    // Expects a complete DSS, header included, of at least two bytes. One of up to 32767 bytes
    // comes out as a single segment with its true length.
    Bytes out;
    std::size_t at = 2;  // the DSS's own length is not sent
    // The comparison is strict so that a remainder of exactly 32765 bytes goes out as the last
    // segment, with length 0x7FFF and the high bit clear.
    while (whole.size() - at > 32765) {
        put16(out, 0xFFFF);
        out.insert(out.end(), whole.begin() + static_cast<std::ptrdiff_t>(at), whole.begin() + static_cast<std::ptrdiff_t>(at + 32765));
        at += 32765;
    }
    // For a DSS of 40000 bytes the loop sends one full segment and leaves at = 32767; 7233 bytes
    // remain, and the length written here is 7235.
    put16(out, static_cast<std::uint16_t>(2 + whole.size() - at));
    out.insert(out.end(), whole.begin() + static_cast<std::ptrdiff_t>(at), whole.end());
    return out;
}

TEST(DdmRobustnessTest, LongRecordDataArrivesInSegments) {
    SimProcess sim;
    auto client = signedOnSession(sim.port(kDdmPort), "HLXDEMO", "DEMOPASS");
    std::size_t increment = openCustomers(*client, "VIZ1");
    Bytes slots;
    std::vector<int> expected = kFixtureCustomers;
    for (int number = 3000; number < 3300; ++number) {
        Bytes slot = demo::customerSlot({number, "Bulk", "Load", number, std::nullopt}, increment);
        slots.insert(slots.end(), slot.begin(), slot.end());
        expected.push_back(number);
    }
    std::uint16_t correlator = client->next();
    Bytes data = object(cp::kRecordData, slots);  // extended length: longer than 32763
    // Built with no content and extended afterwards, so the length dss() wrote no longer fits.
    // That does no harm, since continued() skips those two bytes and writes segment lengths
    // instead.
    Bytes whole = dss(3, correlator, {});
    whole.insert(whole.end(), data.begin(), data.end());
    // Guards the purpose of the test: from 32768 bytes up, continued() makes at least two
    // segments. A smaller DSS would pass without trying segmentation.
    ASSERT_GT(whole.size(), 65535u / 2);
    // Command and record data are two DSSs under the same correlator, sent in one exchange, so the
    // reply comes after both.
    Bytes request = command(correlator, cp::kPutMultiple, object(cp::kDclnam, ebcdic("VIZ1")), true, true);
    Bytes tail = continued(whole);
    request.insert(request.end(), tail.begin(), tail.end());
    auto reply = send(*client, request);
    auto io = find(reply, cp::kIoFeedback);
    ASSERT_TRUE(io);
    // The I/O feedback counts the 300 records of the block, 3000 to 3299.
    EXPECT_EQ(get16(io->value, 14), 300);
    EXPECT_EQ(customerNumbers(*client, "VIZ1"), expected);
}

// Two sign-ons give two jobs, and both open the same file. The lock passes from the first job to
// the second by a release, then back by a dropped connection.
TEST(DdmRobustnessTest, RecordReadForUpdateIsInUseForAnotherJobUntilReleased) {
    SimProcess sim;
    auto first = signedOnSession(sim.port(kDdmPort), "HLXDEMO", "DEMOPASS");
    auto second = signedOnSession(sim.port(kDdmPort), "HLXTEST", "TESTPASS");
    openCustomers(*first, "VIZ1");
    openCustomers(*second, "VIZ1");
    auto locked = send(*first, readRequest(first->next(), cp::kGetByKey, "VIZ1", kByKeyForUpdate, controlKey(zonedKey(1001), 1)));
    ASSERT_TRUE(find(locked, cp::kRecordData));
    EXPECT_EQ(get16(find(locked, cp::kIoFeedback)->value, 17), 1);  // one record locked

    auto refused = send(*second, readRequest(second->next(), cp::kGetByKey, "VIZ1", kByKeyForUpdate, controlKey(zonedKey(1001), 1)));
    EXPECT_EQ(replyShape(refused), "3:D402 | 2:D201(CPF5027/8)");
    // Reading without a lock is allowed meanwhile; another record can be locked.
    EXPECT_TRUE(find(send(*second, readRequest(second->next(), cp::kGetByKey, "VIZ1", kByKeyEqual, controlKey(zonedKey(1001), 1))), cp::kRecordData));
    EXPECT_TRUE(find(send(*second, readRequest(second->next(), cp::kGetByKey, "VIZ1", kByKeyForUpdate, controlKey(zonedKey(1002), 1))), cp::kRecordData));

    // A second open of the same job: held by the same job.
    openCustomers(*first, "VIZ2");
    // The message tells who holds the record: CPF5032 for the same job through its other open,
    // CPF5027 for a different job.
    auto same = send(*first, readRequest(first->next(), cp::kGetByKey, "VIZ2", kByKeyForUpdate, controlKey(zonedKey(1001), 1)));
    EXPECT_EQ(replyShape(same), "3:D402 | 2:D201(CPF5032/8)");

    // Gives the lock up without updating the record. The refused read through VIZ2 left no lock
    // behind, so the second job can now take it.
    send(*first, fileCommand(first->next(), cp::kRelease, "VIZ1", object(cp::kOptions, Bytes{0x21, 0x00, 0x00, 0x0D})));
    EXPECT_TRUE(find(send(*second, readRequest(second->next(), cp::kGetByKey, "VIZ1", kByKeyForUpdate, controlKey(zonedKey(1001), 1))), cp::kRecordData));
    // Now the first job is refused in turn; dropping the second job's connection frees it.
    EXPECT_EQ(hostMessageIds(send(*first, readRequest(first->next(), cp::kGetByKey, "VIZ1", kByKeyForUpdate,
                                                      controlKey(zonedKey(1001), 1)))),
              std::vector<std::string>{"CPF5027"});
    second->wire().close();
    bool freed = false;
    // Each attempt is itself a read for update, so the one that succeeds takes the lock. The
    // pauses add up to 2.5 seconds at most.
    for (int i = 0; i < 50 && !freed; ++i) {
        freed = find(send(*first, readRequest(first->next(), cp::kGetByKey, "VIZ1", kByKeyForUpdate, controlKey(zonedKey(1001), 1))), cp::kRecordData).has_value();
        if (!freed) ::usleep(50000);
    }
    EXPECT_TRUE(freed);
}

TEST(DdmRobustnessTest, CommittedDataSurvivesARestartUncommittedDataOfADroppedConnectionDoesNot) {
    // Declared outside the block so that the second simulator can be started on the first one's
    // data.
    std::string dataDir;
    {
        SimProcess sim;
        dataDir = sim.dataDir();
        auto client = signedOnSession(sim.port(kDdmPort), "HLXDEMO", "DEMOPASS");
        // Commitment control is started before the file is opened under it with 0x80; the writes
        // through that open then wait for a commit.
        send(*client, command(client->next(), cp::kStartCommit, join({u16Object(0x11BA, 1), u16Object(0x1472, 0x2441)})));
        std::size_t increment = openCustomers(*client, "VIZ1", 0x103E, 0x80);
        // Does not check the reply; whether a record landed is seen by reading the file from
        // another session.
        auto put = [&](int number) {
            return send(*client, withRecords(client->next(), cp::kPut, "VIZ1", {},
                                             demo::customerSlot({number, "Durable", "Disk", 0, std::nullopt}, increment)));
        };
        put(1020);
        send(*client, command(client->next(), cp::kCommit, u8Object(0x11B5, 0xF1)));
        put(1021);  // never committed
        // Closed with 1021 still pending and no rollback request, so the server has to undo it by
        // itself.
        client->wire().close();

        auto other = signedOnSession(sim.port(kDdmPort), "HLXTEST", "TESTPASS");
        openCustomers(*other, "VIZ1", 0x1022);
        std::vector<int> expected = kFixtureCustomers;
        expected.push_back(1020);
        // The dropped job's unit of work is rolled back once its connection ends.
        std::vector<int> seen;
        // Until the rollback is done the list may still differ, so it is read again for up to 50
        // rounds. The last list read is what gets compared.
        for (int i = 0; i < 50; ++i) {
            seen = customerNumbers(*other, "VIZ1");
            if (seen == expected) break;
            ::usleep(50000);
        }
        EXPECT_EQ(seen, expected);
        // An orderly stop, unlike the kill in the next test. The block then ends, and the first
        // simulator is gone before the second opens the directory.
        EXPECT_EQ(sim.stop(), 0);
    }
    SimProcess restarted({}, "", dataDir);
    auto client = signedOnSession(restarted.port(kDdmPort), "HLXDEMO", "DEMOPASS");
    openCustomers(*client, "VIZ1", 0x1022);
    std::vector<int> expected = kFixtureCustomers;
    expected.push_back(1020);
    EXPECT_EQ(customerNumbers(*client, "VIZ1"), expected);
}

// Every acknowledged commit, and every acknowledged write outside
// commitment control, has reached the disk: the file database's log is
// synchronised before the reply (counted by the fault shim, which notes each
// fsync and fdatasync), and a killed simulator keeps all of them. With
// --no-sync the commits are not synchronised.
TEST(DdmRobustnessTest, AcknowledgedChangesAreOnTheDiskBeforeTheReply) {
    for (bool durable : {true, false}) {
        SCOPED_TRACE(durable ? "default" : "--no-sync");
        const std::string syncs = sandboxPath(durable ? "syncs-durable" : "syncs-fast");
        std::vector<std::string> options;
        if (!durable) options.push_back("--no-sync");
        // Held by pointer so that it can be killed and destroyed halfway through the round, before
        // another simulator starts on its data.
        auto sim = std::make_unique<SimProcess>(options, "", "", faultShimSettings({"HLX_FAULT_COUNT_SYNCS=" + syncs}));
        const std::string dataDir = sim->dataDir();
        auto client = signedOnSession(sim->port(kDdmPort), "HLXDEMO", "DEMOPASS");
        send(*client, command(client->next(), cp::kStartCommit, join({u16Object(0x11BA, 1), u16Object(0x1472, 0x2441)})));
        // VIZ1 is opened under commitment control and VIZ2 outside it, which covers both kinds of
        // acknowledged change.
        const std::size_t increment = openCustomers(*client, "VIZ1", 0x103E, 0x80);
        const std::size_t unlogged = openCustomers(*client, "VIZ2", 0x103E);
        auto put = [&](const char* file, std::size_t slotSize, int number) {
            auto reply = send(*client, withRecords(client->next(), cp::kPutMultiple, file, {},
                                                   demo::customerSlot({number, "Durable", "Disk", 0, std::nullopt}, slotSize)));
            EXPECT_EQ(replyShape(reply), "3:D402");
        };
        // Counts the lines of the shim's log that name the file database; syncs of other files do
        // not count.
        auto syncedToFiles = [&] {
            int count = 0;
            std::istringstream lines(readFile(syncs));
            for (std::string line; std::getline(lines, line);) count += line.find("/files.db") != std::string::npos;
            return count;
        };
        // Taken after sign-on and the opens, so that syncs made during set-up are left out.
        const int before = syncedToFiles();
        for (int number : {1030, 1031, 1032}) {
            put("VIZ1", increment, number);
            send(*client, command(client->next(), cp::kCommit, u8Object(0x11B5, 0xF1)));
        }
        put("VIZ2", unlogged, 1033);
        // Read straight after the last reply, so a sync made only later would be missed. Three
        // commits and one write outside commitment control make four changes, hence at least four
        // syncs; with --no-sync a few may still occur, but fewer than four.
        const int synced = syncedToFiles() - before;
        if (durable)
            EXPECT_GE(synced, 4);
        else
            EXPECT_LT(synced, 4);
        // Killing the process leaves the system's cached writes in place, so surviving this does
        // not prove a sync; the count above does.
        sim->kill();
        sim.reset();
        // With --no-sync only the count is checked, not what survives the kill.
        if (!durable) continue;
        SimProcess restarted({}, "", dataDir);
        auto reader = signedOnSession(restarted.port(kDdmPort), "HLXTEST", "TESTPASS");
        openCustomers(*reader, "VIZ1", 0x1022);
        std::vector<int> expected = kFixtureCustomers;
        // 1033 was written through VIZ2 and is expected here through VIZ1, as both names were
        // opened on the same file.
        expected.insert(expected.end(), {1030, 1031, 1032, 1033});
        EXPECT_EQ(customerNumbers(*reader, "VIZ1"), expected);
    }
}

}  // namespace
}  // namespace hlx::test
