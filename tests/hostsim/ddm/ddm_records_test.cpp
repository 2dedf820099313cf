// Record file commands against the demo fixture's files, driven with
// hand-built DSSs. Layouts from the host's documentation: open feedback
// offsets, option bytes, control lists, record slots (data, relative record
// number at R + 2, null map at R + 11), host messages.
#include <gtest/gtest.h>

#include "ddm_requests.h"
#include "demo_files.h"
#include "sim_process.h"

namespace hlx::test {
namespace {

using namespace ddm;
using demo::Customer;
using demo::kCustLength;

constexpr int kDdmPort = 446;
// The four option bytes are positioning, lock, data and operation, in that order. The last byte
// goes with the command: 01 for a plain get, 02 for get direct, 03 for get by key, 07 for update.
const Bytes kReadFirst = {0x01, 0x00, 0x00, 0x01};
const Bytes kReadNext = {0x03, 0x00, 0x00, 0x01};
const Bytes kByRecordNumber = {0x08, 0x00, 0x00, 0x02};
const Bytes kByKeyEqual = {0x0B, 0x00, 0x00, 0x03};
// Differs from kByKeyEqual only in the lock byte, 03. A read with these bytes is what a later
// update or delete builds on; without one the host answers CPF5013.
const Bytes kByKeyForUpdate = {0x0B, 0x03, 0x00, 0x03};
// Goes with a plain get that carries no key, so the host compares against the key of the record
// last read. Running out of equal keys gives CPF5025, not the CPF5001 of end of file.
const Bytes kNextEqualKey = {0x0E, 0x00, 0x00, 0x01};
// Positioning 21 means the record the cursor is already on, so an update names no key or record
// number and relies on the read for update before it.
const Bytes kUpdateRecordRead = {0x21, 0x03, 0x00, 0x07};
const FileControlBlock kCustRead = FileControlBlock("CUSTF").withFormat("CUSTR");
const FileControlBlock kCustAll = FileControlBlock("CUSTF").withOptions(0x103E);

// Builds a six-byte zoned key from the right, one digit per byte, with leading zeros kept: 1004
// becomes F0 F0 F1 F0 F0 F4. The value must not be negative, and digits beyond the sixth are
// dropped.
Bytes zonedKey(int value) {
    Bytes key(6, 0xF0);
    for (int i = 5; i >= 0; --i, value /= 10) key[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(0xF0 | value % 10);
    return key;
}

// One signed-on connection, and so one job on the host with its own open files, cursor and
// commitment control. It keeps a reference to the simulator, which must therefore be declared
// before the session and outlive it.
struct Session {
    SimProcess& sim;
    std::unique_ptr<DdmClient> client;
    explicit Session(SimProcess& s, const std::string& user = "HLXDEMO", const std::string& password = "DEMOPASS")
        : sim(s), client(signedOnSession(s.port(kDdmPort), user, password)) {}

    // A failed exchange is recorded as a test failure but yields an empty reply, so the caller
    // goes on. EXPECT is used since ASSERT cannot appear in a function that returns a value.
    std::vector<Dss> send(const Bytes& request) {
        auto reply = client->exchange(request);
        EXPECT_TRUE(reply.has_value());
        return reply.value_or(std::vector<Dss>{});
    }
    // Opens and returns the open feedback value.
    Bytes open(const std::string& name, const FileControlBlock& fcb) {
        // If the open is refused, the caller gets 94 zero bytes, the length of a real open
        // feedback, so reading the fixed offsets stays within bounds and yields zeros.
        auto reply = send(openRequest(client->next(), name, fcb));
        auto feedback = find(reply, cp::kOpenFeedback);
        EXPECT_TRUE(feedback.has_value()) << "open of " << fcb.file << " refused";
        return feedback ? feedback->value : Bytes(94, 0);
    }
    std::vector<Dss> read(const std::string& name, std::uint16_t command, const Bytes& options, const Bytes& list = {}) {
        return send(readRequest(client->next(), command, name, options, list));
    }
};

// The increment is the size of one record slot. Tests need it both to step through replies that
// hold several records and to build slots of the right length for writes.
std::size_t incrementOf(const Bytes& openFeedback) { return get16(openFeedback, 63); }

// The count at offset 14 of the I/O feedback. A reply without feedback gives 0xFFFF, which keeps
// it apart from the genuine 0 of an end of file or a refused write.
std::uint16_t recordCount(const std::vector<Dss>& reply) {
    auto io = find(reply, cp::kIoFeedback);
    return io ? get16(io->value, 14) : 0xFFFF;
}

// Every customer number of the file, read in key order.
std::vector<int> allCustomers(Session& s, const std::string& name) {
    std::vector<int> numbers;
    // Read first resets the cursor, so the result does not depend on earlier reads. Only the first
    // slot of each reply is taken, so the file must be open without blocking. The loop stops at
    // the first reply without record data, whatever the reason for it.
    auto reply = s.read(name, cp::kGet, kReadFirst);
    while (auto data = find(reply, cp::kRecordData)) {
        numbers.push_back(demo::zonedValue(data->value, 0, 6));
        reply = s.read(name, cp::kGet, kReadNext);
    }
    return numbers;
}

TEST(DdmRecordsTest, OpenFeedbackOfTheCustomerFile) {
    SimProcess sim;
    Session s(sim);
    // Sent directly rather than through Session::open, because the test needs the whole reply to
    // check the order of the objects in its first DSS.
    auto reply = s.send(openRequest(s.client->next(), "VIZ1", kCustRead));
    ASSERT_FALSE(reply.empty());
    // The open feedback comes first in its DSS, then the I/O feedback.
    auto first = objects(reply[0].content);
    ASSERT_GE(first.size(), 1u);
    ASSERT_EQ(first[0].codePoint, cp::kOpenFeedback);
    const Bytes& f = first[0].value;
    ASSERT_EQ(f.size(), 94u);
    EXPECT_EQ(fromEbcdic(f, 1, 10), "CUSTF     ");
    EXPECT_EQ(fromEbcdic(f, 11, 10), "HLXDATA   ");  // *LIBL resolved
    EXPECT_EQ(fromEbcdic(f, 21, 10), "CUSTF     ");  // *FIRST resolved
    EXPECT_EQ(get16(f, 31), kCustLength);
    EXPECT_EQ(get32(f, 43), 6u);
    EXPECT_EQ(fromEbcdic(f, 47, 2), "KU");
    EXPECT_EQ(f[49], 0xE4);  // unique keys
    EXPECT_EQ(f[50], 0xD5);  // not a source file
    EXPECT_EQ(get16(f, 61), 1);
    // A slot needs at least the record, the 11 bytes up to the null map and one map byte for each
    // of the five customer fields. It is a lower bound, so a longer slot also passes.
    EXPECT_GE(incrementOf(f), kCustLength + 11 + 5);
    EXPECT_EQ(get32(f, 35), incrementOf(f));  // input buffer: one slot
    EXPECT_EQ(f[70] & 0x01, 0);               // not under commitment control
    EXPECT_EQ(get16(f, 72), kCustLength);
    EXPECT_EQ(f[79] & 0x40, 0x40);            // null-capable fields
    // Where the null map starts within a slot; NullFieldReadAndWritten reads the map from this
    // same offset.
    EXPECT_EQ(get16(f, 80), kCustLength + 11);
    EXPECT_EQ(get16(f, 88), 37);
    EXPECT_TRUE(find(reply, cp::kIoFeedback));

    // A source file: record length 12 + data, the source flag.
    Bytes source = s.open("VIZ2", FileControlBlock("QRPGSRC").inLibrary("HLXDATA").ofMember("*LAST"));
    EXPECT_EQ(get16(source, 31), 92);
    EXPECT_EQ(source[50], 0xE8);
    // The special value *LAST comes back as the name of a real member, just as *FIRST did above.
    EXPECT_EQ(fromEbcdic(source, 21, 10), "CUSTLIST  ");
    EXPECT_EQ(get32(source, 43), 8u);

    // Missing file, missing member, missing library, a record format the
    // file does not have: host messages only, no feedback.
    struct Refusal {
        FileControlBlock fcb;
        const char* shape;
    };
    // Each shape is a single reply DSS with no D402 in front, unlike a record condition on an open
    // file. The last row is refused because this session has not started commitment control before
    // asking for an open under it.
    const Refusal refusals[] = {
        {FileControlBlock("NOSUCHF"), "2:D201(CPF9812/8)"},
        {FileControlBlock("CUSTF").ofMember("NOMBR"), "2:D201(CPF4102/8)"},
        {FileControlBlock("CUSTF").inLibrary("NOLIB"), "2:D201(CPF9810/8)"},
        {FileControlBlock("CUSTF").withFormat("ORDERR"), "2:D201(CPF4156/8)"},
        {FileControlBlock("CUSTF").underCommitment(0x80), "2:D201(CPF8350/8)"},
    };
    // VIZ1 and VIZ2 are still open, so the five refused opens use the names VIZ3 to VIZ7.
    int n = 3;
    for (const auto& r : refusals)
        EXPECT_EQ(replyShape(s.send(openRequest(s.client->next(), "VIZ" + std::to_string(n++), r.fcb))), r.shape);
    // A second user shows that the authority check depends on what the open asks for: options
    // 0x103E on ORDERF are refused, while the default open of the same file succeeds.
    Session test(sim, "HLXTEST", "TESTPASS");
    auto denied = test.send(openRequest(test.client->next(), "VIZ9", FileControlBlock("ORDERF").withOptions(0x103E)));
    EXPECT_EQ(replyShape(denied), "2:D201(CPF9802/8)");
    test.open("VIZ10", FileControlBlock("ORDERF"));  // reading is allowed
}

TEST(DdmRecordsTest, SequentialReadOfEveryRecordThenEndOfFile) {
    SimProcess sim;
    Session s(sim);
    std::size_t increment = incrementOf(s.open("VIZ1", kCustRead));
    auto reply = s.read("VIZ1", cp::kGet, kReadFirst);
    std::vector<Customer> seen;
    std::vector<std::uint32_t> numbers;
    // The loop leaves the first reply without a record in reply, and the end-of-file checks after
    // the loop examine that one.
    while (auto data = find(reply, cp::kRecordData)) {
        ASSERT_EQ(data->value.size(), increment);
        EXPECT_EQ(recordCount(reply), 1);
        seen.push_back(demo::customerFrom(data->value));
        // The record number appears twice, in the slot at kCustLength + 2 and in the I/O feedback
        // at offset 55, and the two must agree.
        numbers.push_back(get32(data->value, kCustLength + 2));
        EXPECT_EQ(get32(find(reply, cp::kIoFeedback)->value, 55), numbers.back());
        reply = s.read("VIZ1", cp::kGet, kReadNext);
    }
    ASSERT_EQ(seen.size(), 6u);
    for (std::size_t i = 0; i < seen.size(); ++i) {
        EXPECT_EQ(seen[i].number, 1001 + static_cast<int>(i));
        // The fixture's customers were added in key order, so the record at index i, customer 1001
        // + i, has record number i + 1.
        EXPECT_EQ(numbers[i], i + 1);
    }
    EXPECT_EQ(seen[0].name, "Acme Tools");
    EXPECT_EQ(seen[0].balanceCents, 125075);
    EXPECT_EQ(seen[2].balanceCents, -4210);
    // End of file: I/O feedback with no record, then the host message CPF5001 with severity 4.
    EXPECT_EQ(recordCount(reply), 0);
    EXPECT_EQ(replyShape(reply), "3:D402 | 2:D201(CPF5001/4)");
}

TEST(DdmRecordsTest, ReadsByKeyByRecordNumberAndGetMultiple) {
    SimProcess sim;
    Session s(sim);
    s.open("VIZ1", kCustRead);
    auto byKey = s.read("VIZ1", cp::kGetByKey, kByKeyEqual, controlKey(zonedKey(1004), 1));
    auto data = find(byKey, cp::kRecordData);
    ASSERT_TRUE(data);
    EXPECT_EQ(demo::customerFrom(data->value).name, "Delta Freight");
    EXPECT_EQ(get32(data->value, kCustLength + 2), 4u);

    // A missing record still brings the I/O feedback first and then the message, so the two DSSs
    // are expected in that order.
    auto missing = s.read("VIZ1", cp::kGetByKey, kByKeyEqual, controlKey(zonedKey(9999), 1));
    EXPECT_EQ(replyShape(missing), "3:D402 | 2:D201(CPF5006/8)");

    // The documented control list: format name, member number, record number.
    Bytes list = {0x01, 0x00, 0x0A};
    Bytes format = ebcdic("CUSTR", 10);
    list.insert(list.end(), format.begin(), format.end());
    // Each entry is an identifier byte, a two-byte length and the value. After the ten-byte format
    // name come 0F with length 2 and member number 0, then 02 with length 4 and record number 2,
    // and FF ends the list.
    for (std::uint8_t b : {0x0F, 0x00, 0x02, 0x00, 0x00, 0x02, 0x00, 0x04, 0x00, 0x00, 0x00, 0x02, 0xFF}) list.push_back(b);
    auto byNumber = s.read("VIZ1", cp::kGetDirect, kByRecordNumber, list);
    data = find(byNumber, cp::kRecordData);
    ASSERT_TRUE(data);
    EXPECT_EQ(demo::customerFrom(data->value).number, 1002);
    // A number past the last record gives the same message as a key that is not found.
    auto beyond = s.read("VIZ1", cp::kGetDirect, kByRecordNumber, controlRecordNumber(99));
    EXPECT_EQ(replyShape(beyond), "3:D402 | 2:D201(CPF5006/8)");

    // Get multiple: four records from the first, in one reply.
    auto several = s.read("VIZ1", cp::kGetMultiple, kReadFirst, controlCount(4));
    data = find(several, cp::kRecordData);
    ASSERT_TRUE(data);
    std::size_t increment = data->value.size() / 4;
    // The division above drops any remainder, so this fails when the data does not divide into
    // four equal slots.
    ASSERT_EQ(data->value.size(), 4 * increment);
    EXPECT_EQ(recordCount(several), 4);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(demo::zonedValue(data->value, static_cast<std::size_t>(i) * increment, 6), 1001 + i);

    // Duplicate keys: the orders of customer 1003 in arrival order, then none left.
    s.open("VIZ2", FileControlBlock("ORDERF"));
    // The read by key sets the cursor on the first order of customer 1003; the reads in the loop
    // move on from there and send no key again.
    auto order = s.read("VIZ2", cp::kGetByKey, kByKeyEqual, controlKey(zonedKey(1003), 1));
    std::vector<int> orders;
    while (auto d = find(order, cp::kRecordData)) {
        orders.push_back(demo::zonedValue(d->value, 0, 7));
        order = s.read("VIZ2", cp::kGet, kNextEqualKey);
    }
    EXPECT_EQ(orders, (std::vector<int>{5001, 5003, 5007}));
    // The host reports the end of the equal keys with its own message, so a client can tell it
    // from the end of the file.
    EXPECT_EQ(replyShape(order), "3:D402 | 2:D201(CPF5025/4)");
}

TEST(DdmRecordsTest, BlockedReadReturnsSeveralRecordsPerReply) {
    SimProcess sim;
    Session s(sim);
    Bytes feedback = s.open("VIZ1", FileControlBlock("CUSTF").blocked(4));
    // Offset 61 holds the blocking factor granted by the host, and the input buffer size grows
    // with it: four slots here, one slot on an open without blocking.
    EXPECT_EQ(get16(feedback, 61), 4);
    std::size_t increment = incrementOf(feedback);
    EXPECT_EQ(get32(feedback, 35), 4 * increment);
    std::vector<std::uint16_t> counts;
    std::vector<int> numbers;
    auto reply = s.read("VIZ1", cp::kGet, kReadFirst);
    while (auto data = find(reply, cp::kRecordData)) {
        counts.push_back(recordCount(reply));
        // Must stay fatal: it proves the data is a whole number of slots before the loop below
        // steps through it. With an increment of 0, after a refused open, that loop would not end.
        ASSERT_EQ(data->value.size(), counts.back() * increment);
        for (std::size_t at = 0; at < data->value.size(); at += increment) numbers.push_back(demo::zonedValue(data->value, at, 6));
        reply = s.read("VIZ1", cp::kGet, kReadNext);
    }
    // Read first delivers one record; the reads of the next records then
    // deliver up to the blocking factor from there.
    EXPECT_EQ(counts, (std::vector<std::uint16_t>{1, 4, 1}));
    // Counts of 1, 4 and 1 stand for 1001, then 1002 to 1005, then 1006 alone: the last block is
    // short, and end of file is only reported by the read after it.
    EXPECT_EQ(numbers, (std::vector<int>{1001, 1002, 1003, 1004, 1005, 1006}));
    EXPECT_EQ(hostMessageIds(reply), std::vector<std::string>{"CPF5001"});
}

TEST(DdmRecordsTest, NullFieldReadAndWritten) {
    SimProcess sim;
    Session s(sim);
    std::size_t increment = incrementOf(s.open("VIZ1", kCustAll));
    // The map has one byte per field in field order, F0 for a value and F1 for null. The fifth
    // byte belongs to the last field, the one that Customer holds as an optional.
    auto nullMap = [&](const Bytes& slot) { return Bytes(slot.begin() + kCustLength + 11, slot.begin() + kCustLength + 16); };
    auto read = s.read("VIZ1", cp::kGetByKey, kByKeyEqual, controlKey(zonedKey(1002), 1));
    auto data = find(read, cp::kRecordData);
    ASSERT_TRUE(data);
    EXPECT_EQ(nullMap(data->value), (Bytes{0xF0, 0xF0, 0xF0, 0xF0, 0xF1}));

    Customer added{1007, "Granite Works", "Stoneham", 500, std::nullopt};
    // The empty argument means that no option object is sent; the put needs only the declared name
    // and the record slot.
    auto put = s.send(withRecords(s.client->next(), cp::kPut, "VIZ1", {}, demo::customerSlot(added, increment)));
    EXPECT_EQ(recordCount(put), 1);
    read = s.read("VIZ1", cp::kGetByKey, kByKeyEqual, controlKey(zonedKey(1007), 1));
    data = find(read, cp::kRecordData);
    ASSERT_TRUE(data);
    EXPECT_EQ(nullMap(data->value), (Bytes{0xF0, 0xF0, 0xF0, 0xF0, 0xF1}));
    EXPECT_EQ(demo::customerFrom(data->value).name, "Granite Works");

    // A null written over a value, and a value over a null.
    read = s.read("VIZ1", cp::kGetByKey, kByKeyForUpdate, controlKey(zonedKey(1001), 1));
    ASSERT_TRUE(find(read, cp::kRecordData));
    // The slot carries the complete record, so the unchanged fields are repeated with their
    // fixture values and only the last one turns null.
    Customer acme{1001, "Acme Tools", "Springfield", 125075, std::nullopt};
    s.send(withRecords(s.client->next(), cp::kUpdate, "VIZ1", object(cp::kOptions, kUpdateRecordRead), demo::customerSlot(acme, increment)));
    read = s.read("VIZ1", cp::kGetByKey, kByKeyEqual, controlKey(zonedKey(1001), 1));
    EXPECT_EQ(nullMap(find(read, cp::kRecordData)->value).back(), 0xF1);
    // Null in a field that is not null-capable: refused.
    Bytes bad = demo::customerSlot({1008, "Bad", "X", 0, "x@y"}, increment);
    // With a slot of kCustLength + 16 bytes, increment - 5 is kCustLength + 11, the map byte of
    // the first field. That field is the customer number, which is the key.
    bad[increment - 5] = 0xF1;
    auto refused = s.send(withRecords(s.client->next(), cp::kPut, "VIZ1", {}, bad));
    EXPECT_EQ(replyShape(refused), "3:D402 | 2:D201(CPF5035/8)");
}

TEST(DdmRecordsTest, DuplicateKeyUpdateAndDelete) {
    SimProcess sim;
    Session s(sim);
    std::size_t increment = incrementOf(s.open("VIZ1", kCustAll));

    auto duplicate = s.send(withRecords(s.client->next(), cp::kPut, "VIZ1", {},
                                        demo::customerSlot({1003, "Copy", "Nowhere", 0, std::nullopt}, increment)));
    // CUSTF has unique keys and 1003 is already in the fixture, so the record is refused; the
    // feedback that comes with the message counts 0 records written.
    EXPECT_EQ(replyShape(duplicate), "3:D402 | 2:D201(CPF5026/8)");
    EXPECT_EQ(recordCount(duplicate), 0);

    // Update without a read for update is refused; after one it is done.
    auto early = s.send(withRecords(s.client->next(), cp::kUpdate, "VIZ1", object(cp::kOptions, kUpdateRecordRead),
                                    demo::customerSlot({1005, "X", "Y", 0, std::nullopt}, increment)));
    EXPECT_EQ(replyShape(early), "3:D402 | 2:D201(CPF5013/8)");
    // This read makes 1005 the record that the update below replaces.
    auto locked = s.read("VIZ1", cp::kGetByKey, kByKeyForUpdate, controlKey(zonedKey(1005), 1));
    auto data = find(locked, cp::kRecordData);
    ASSERT_TRUE(data);
    // Starting from the decoded record keeps the other fields as the host sent them, so only the
    // city differs in the update.
    Customer c = demo::customerFrom(data->value);
    c.city = "New Millbrook";
    auto updated = s.send(withRecords(s.client->next(), cp::kUpdate, "VIZ1", object(cp::kOptions, kUpdateRecordRead),
                                      demo::customerSlot(c, increment)));
    EXPECT_EQ(recordCount(updated), 1);
    auto again = s.read("VIZ1", cp::kGetByKey, kByKeyEqual, controlKey(zonedKey(1005), 1));
    EXPECT_EQ(demo::customerFrom(find(again, cp::kRecordData)->value).city, "New Millbrook");

    // Delete the record read for update: gone by key, by number and from the sequence.
    s.read("VIZ1", cp::kGetByKey, kByKeyForUpdate, controlKey(zonedKey(1006), 1));
    // The delete names only the open file; the record removed is the one just read for update.
    auto deleted = s.send(fileCommand(s.client->next(), cp::kDelete, "VIZ1"));
    EXPECT_EQ(recordCount(deleted), 1);
    EXPECT_EQ(replyShape(s.read("VIZ1", cp::kGetByKey, kByKeyEqual, controlKey(zonedKey(1006), 1))),
              "3:D402 | 2:D201(CPF5006/8)");
    EXPECT_EQ(replyShape(s.read("VIZ1", cp::kGetDirect, kByRecordNumber, controlRecordNumber(6))),
              "3:D402 | 2:D201(CPF5006/8)");
    // Deleting it once more: nothing locked for update any more.
    EXPECT_EQ(replyShape(s.send(fileCommand(s.client->next(), cp::kDelete, "VIZ1"))), "3:D402 | 2:D201(CPF5013/8)");
    EXPECT_EQ(allCustomers(s, "VIZ1"), (std::vector<int>{1001, 1002, 1003, 1004, 1005}));
    // Its key is free again.
    auto reused = s.send(withRecords(s.client->next(), cp::kPut, "VIZ1", {},
                                     demo::customerSlot({1006, "Falcon Air II", "Springfield", 0, std::nullopt}, increment)));
    // A plain put adds after the highest number ever used: six records were there, so this one
    // becomes 7 and the deleted number 6 stays empty.
    EXPECT_EQ(get32(find(reused, cp::kIoFeedback)->value, 55), 7u);  // a new record number
}

TEST(DdmRecordsTest, CommitAndRollbackUnderCommitmentControl) {
    SimProcess sim;
    Session s(sim);
    // Must come before the open, because an open under commitment control is refused with CPF8350
    // until the job has started it.
    auto started = s.send(command(s.client->next(), cp::kStartCommit, join({u16Object(0x11BA, 1), u16Object(0x1472, 0x2441)})));
    ASSERT_FALSE(started.empty());
    Bytes feedback = s.open("VIZ1", FileControlBlock("CUSTF").withOptions(0x103E).underCommitment(0x80));
    EXPECT_EQ(feedback[70] & 0x01, 0x01);
    std::size_t increment = incrementOf(feedback);
    auto put = [&](int number) {
        return s.send(withRecords(s.client->next(), cp::kPut, "VIZ1", {},
                                  demo::customerSlot({number, "Unit of work", "Here", 0, std::nullopt}, increment)));
    };
    // Returns how the unit of work ended, 1 for committed and 2 for rolled back. A reply without
    // an end-of-unit object, or with a value that is not one byte long, gives 0 and so matches
    // neither.
    auto disposition = [](const std::vector<Dss>& reply) {
        auto end = find(reply, cp::kEndUow);
        auto value = end ? child(*end, cp::kUowdsp) : std::nullopt;
        return value && value->value.size() == 1 ? value->value[0] : 0;
    };
    EXPECT_EQ(recordCount(put(1010)), 1);
    EXPECT_EQ(disposition(s.send(command(s.client->next(), cp::kCommit, u8Object(0x11B5, 0xF1)))), 1);
    EXPECT_EQ(recordCount(put(1011)), 1);
    // Within the unit of work the job sees its own change.
    EXPECT_TRUE(find(s.read("VIZ1", cp::kGetByKey, kByKeyEqual, controlKey(zonedKey(1011), 1)), cp::kRecordData));
    EXPECT_EQ(disposition(s.send(command(s.client->next(), cp::kRollback, u8Object(0x11B5, 0xF1)))), 2);
    // 1010 was committed before the rollback and survives it; only 1011, written after that
    // commit, is gone.
    EXPECT_TRUE(find(s.read("VIZ1", cp::kGetByKey, kByKeyEqual, controlKey(zonedKey(1010), 1)), cp::kRecordData));
    EXPECT_EQ(replyShape(s.read("VIZ1", cp::kGetByKey, kByKeyEqual, controlKey(zonedKey(1011), 1))),
              "3:D402 | 2:D201(CPF5006/8)");

    // Another job sees the committed record only.
    Session other(sim, "HLXTEST", "TESTPASS");
    other.open("VIZ1", kCustRead);
    // The list is in key order, so 1010 follows 1006.
    EXPECT_EQ(allCustomers(other, "VIZ1"), (std::vector<int>{1001, 1002, 1003, 1004, 1005, 1006, 1010}));

    // Commit without a commitment definition: refused.
    auto refused = other.send(command(other.client->next(), cp::kCommit, u8Object(0x11B5, 0xF1)));
    // Commitment control belongs to the job: the other session started it, this one did not.
    EXPECT_EQ(replyShape(refused), "2:D201(CPF8350/8)");
}

// The record count of the open feedback (offset 43) after writes, a delete
// and a rollback, counted by hand: six customers in the fixture.
TEST(DdmRecordsTest, OpenFeedbackCountsTheRecordsAfterWritesDeletesAndARollback) {
    SimProcess sim;
    Session s(sim);
    // A second job with no part in the unit of work, so its counts show what has been committed.
    Session other(sim, "HLXTEST", "TESTPASS");
    int opens = 0;
    // The count comes from the open feedback, so each check needs a fresh open. The counter gives
    // every open its own name, CNT1, CNT2 and so on, and the close keeps these opens from piling
    // up.
    auto countSeenBy = [&opens](Session& job) {
        const std::string name = "CNT" + std::to_string(++opens);
        const std::uint32_t count = get32(job.open(name, kCustRead), 43);
        job.send(closeRequest(job.client->next(), name));
        return count;
    };
    EXPECT_EQ(countSeenBy(other), 6u);
    s.send(command(s.client->next(), cp::kStartCommit, join({u16Object(0x11BA, 1), u16Object(0x1472, 0x2441)})));
    std::size_t increment = incrementOf(s.open("VIZ1", FileControlBlock("CUSTF").withOptions(0x103E).underCommitment(0x80)));
    auto put = [&](int number) {
        return recordCount(s.send(withRecords(s.client->next(), cp::kPut, "VIZ1", {},
                                              demo::customerSlot({number, "Counted", "Here", 0, std::nullopt}, increment))));
    };
    auto end = [&](std::uint16_t how) { s.send(command(s.client->next(), how, u8Object(0x11B5, 0xF1))); };
    EXPECT_EQ(put(1010), 1);
    EXPECT_EQ(put(1011), 1);
    EXPECT_EQ(countSeenBy(other), 6u);  // not committed yet
    end(cp::kCommit);
    // Six fixture customers plus the committed 1010 and 1011 make 8.
    EXPECT_EQ(countSeenBy(other), 8u);
    // Fatal because the delete below acts on the record read here; without it the counts that
    // follow would mean nothing.
    ASSERT_TRUE(find(s.read("VIZ1", cp::kGetByKey, kByKeyForUpdate, controlKey(zonedKey(1003), 1)), cp::kRecordData));
    EXPECT_EQ(recordCount(s.send(fileCommand(s.client->next(), cp::kDelete, "VIZ1"))), 1);
    EXPECT_EQ(put(1012), 1);
    end(cp::kRollback);
    EXPECT_EQ(countSeenBy(other), 8u);
    EXPECT_EQ(countSeenBy(s), 8u);
    // Customer 1004 is deleted and this time committed, so the count goes from 8 to 7.
    ASSERT_TRUE(find(s.read("VIZ1", cp::kGetByKey, kByKeyForUpdate, controlKey(zonedKey(1004), 1)), cp::kRecordData));
    EXPECT_EQ(recordCount(s.send(fileCommand(s.client->next(), cp::kDelete, "VIZ1"))), 1);
    end(cp::kCommit);
    EXPECT_EQ(countSeenBy(other), 7u);
}

TEST(DdmRecordsTest, WritesByNumberSeveralAtOnceAndAtForceEndOfDataThenClose) {
    // The option gives a message identifier, a message type and the kind of request it is attached
    // to. The checks near the end find it on a get direct but not on a plain get.
    SimProcess sim({"--ddm-message", "CPF9898:15:D00D"});
    Session s(sim);
    std::size_t increment = incrementOf(s.open("VIZ1", kCustAll));
    auto slot = [&](int number) { return demo::customerSlot({number, "Written", "Here", 100, "a@b.example"}, increment); };
    // Reads the record number at offset 55. The reply must hold an I/O feedback, since the result
    // of find is used unchecked.
    auto rrnOf = [](const std::vector<Dss>& reply) { return get32(find(reply, cp::kIoFeedback)->value, 55); };

    // Put multiple: the count follows from the length of the record data.
    auto several = s.send(withRecords(s.client->next(), cp::kPutMultiple, "VIZ1", {}, join({slot(2001), slot(2002)})));
    EXPECT_EQ(recordCount(several), 2);
    // After a write of several records the feedback names the last one: the fixture ends at 6, the
    // two new records take 7 and 8.
    EXPECT_EQ(rrnOf(several), 8u);

    // Put direct: into the number of a deleted record, never over an active one.
    s.read("VIZ1", cp::kGetByKey, kByKeyForUpdate, controlKey(zonedKey(1004), 1));
    s.send(fileCommand(s.client->next(), cp::kDelete, "VIZ1"));
    // Record 4 held customer 1004, deleted just above, so its slot is free. The control list with
    // the record number travels in its own data object ahead of the record.
    auto direct = s.send(withRecords(s.client->next(), cp::kPutDirect, "VIZ1", object(cp::kData, controlRecordNumber(4)), slot(2004)));
    EXPECT_EQ(recordCount(direct), 1);
    EXPECT_EQ(rrnOf(direct), 4u);
    // Key 2005 is new to the file, so the refusal can only come from record number 1 being in use.
    auto over = s.send(withRecords(s.client->next(), cp::kPutDirect, "VIZ1", object(cp::kData, controlRecordNumber(1)), slot(2005)));
    EXPECT_EQ(replyShape(over), "3:D402 | 2:D201(CPF5009/8)");

    // Force end of data with the pending records of a blocked writer.
    auto forced = s.send(withRecords(s.client->next(), cp::kFeod, "VIZ1", object(cp::kOptions, Bytes{0x02, 0x00, 0x00, 0x0A}),
                                     join({slot(2006), slot(2007), slot(2008)})));
    // The three pending slots are written as part of the request, and the feedback counts them as
    // a put multiple would.
    EXPECT_EQ(recordCount(forced), 3);
    // In key order 2004 comes after 2002, although it sits at record number 4. 1004 was deleted
    // and 2005 refused, so both are missing.
    EXPECT_EQ(allCustomers(s, "VIZ1"),
              (std::vector<int>{1001, 1002, 1003, 1005, 1006, 2001, 2002, 2004, 2006, 2007, 2008}));

    // A host message asked for on the command line, with its type, on reads by number only.
    auto byNumber = s.read("VIZ1", cp::kGetDirect, {0x08, 0x00, 0x00, 0x02}, controlRecordNumber(1));
    // The requested message does not replace the record: the read still delivers its data, and the
    // message comes along with it.
    EXPECT_TRUE(find(byNumber, cp::kRecordData));
    EXPECT_EQ(hostMessageIds(byNumber), std::vector<std::string>{"CPF9898"});
    EXPECT_EQ(fromEbcdic(child(*find(byNumber, cp::kHostMessage), cp::kMessageType)->value, 0, 2), "15");
    EXPECT_TRUE(hostMessageIds(s.read("VIZ1", cp::kGet, kReadFirst)).empty());

    // Close: one reply with severity 0; the declared name is gone.
    auto closed = s.send(closeRequest(s.client->next(), "VIZ1"));
    ASSERT_EQ(closed.size(), 1u);
    EXPECT_EQ(closed[0].type(), 2);
    EXPECT_EQ(svrcod(*find(closed, cp::kHostMessage)), 0);
    // A name that is not open is answered with reply message 1256 instead of the feedback and host
    // message of a record condition.
    EXPECT_TRUE(find(s.read("VIZ1", cp::kGet, kReadFirst), 0x1256));
}

TEST(DdmRecordsTest, SubmitRemoteCommandRunsHostCommands) {
    SimProcess sim;
    Session s(sim);
    // Command texts travel in CCSID 500; these characters are the same in 37.
    auto run = [&](const std::string& text) {
        // The request carries nothing but the command text, so no file has to be open in the
        // session.
        return s.send(command(s.client->next(), cp::kSubmit, object(cp::kCommandText, ebcdic(text))));
    };
    auto created = run("CRTLIB LIB(DDMLIB)");
    EXPECT_EQ(hostMessageIds(created), std::vector<std::string>{"CPC2102"});
    // A command that works also answers with a host message; success shows in the severity, 0 here
    // against 8 for the failed command below.
    EXPECT_EQ(svrcod(*find(created, cp::kHostMessage)), 0);
    auto failed = run("DLTLIB LIB(NOSUCH)");
    EXPECT_EQ(hostMessageIds(failed), std::vector<std::string>{"CPF2110"});
    EXPECT_EQ(svrcod(*find(failed, cp::kHostMessage)), 8);
    auto type = child(*find(failed, cp::kHostMessage), cp::kMessageType);
    ASSERT_TRUE(type);
    // The message type arrives as two EBCDIC digits, not as a binary number, so it is converted
    // before it is compared.
    EXPECT_EQ(fromEbcdic(type->value, 0, 2), "15");
}

}  // namespace
}  // namespace hlx::test
