// The record file API end to end against halixsim.
#include "record_file_fixture.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "platform/shared_memory.h"
#include "support/run_program.h"

namespace hlx::test {
namespace {

// Over TCP/IP with the password substitute (server version 7.4): open,
// blocked sequential read to the end of file, reads by key and by number.
TEST_F(RecordFileTest, ReadsSequentiallyByKeyAndByNumber) {
    startHost();
    Ufcb file(customerFile(HLX_OPEN_READ_ONLY, 4, 1));
    ASSERT_NE(file.length, 0);
    ASSERT_EQ(file.open(kTcpHost), 0);
    EXPECT_EQ(file.inputBlock().recordLength, kIncrement);
    const unsigned char* blockStart = file.inputBlock().position;
    EXPECT_EQ(hlxRecordLength(file.get()), 101u);
    std::vector<int> numbers;
    int rc = get(file, HLX_POS_FIRST);
    while (rc == 0 && file.count() > 0) {
        // With blocked input: the descriptor at the block's start, counting the records delivered.
        EXPECT_EQ(file.inputBlock().count, file.count());
        EXPECT_LE(file.count(), 4u);
        EXPECT_EQ(file.inputBlock().position, blockStart);
        for (unsigned i = 0; i < file.count(); ++i) numbers.push_back(file.customer(i).number);
        rc = get(file, HLX_POS_NEXT);
    }
    // End of file (SVRCOD 4) is no error: 0 with no records.
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(file.count(), 0u);
    EXPECT_EQ(numbers, (std::vector<int>{1001, 1002, 1003, 1004, 1005, 1006}));
    EXPECT_EQ(file.close(), 0);

    Ufcb keyed(customerFile(HLX_OPEN_READ_ONLY, 0, 1));
    ASSERT_EQ(keyed.open(kTcpHost), 0);
    ASSERT_EQ(getByKey(keyed, 1004), 0);
    EXPECT_EQ(keyed.customer().number, 1004);
    ASSERT_EQ(getByNumber(keyed, 2), 0);
    EXPECT_EQ(keyed.customer().number, 1002);
    std::uint32_t reads = 0;
    std::memcpy(&reads, keyed.get()->ioFeedback + 6, 4);
    EXPECT_EQ(reads, 2u);
    // Record not available (SVRCOD 8): 2, the buffer as it was.
    EXPECT_EQ(getByNumber(keyed, 99), WVCR_FILE_HOST_ERROR);
    EXPECT_EQ(keyed.customer().number, 1002);
    EXPECT_EQ(getByKey(keyed, 4711), WVCR_FILE_HOST_ERROR);
    EXPECT_EQ(keyed.close(), 0);
    // A second close finds nothing open and touches nothing.
    EXPECT_EQ(keyed.close(), WVCR_FILE_NOT_OPEN);
    EXPECT_EQ(getByKey(keyed, 1004), WVCR_FILE_NOT_OPEN);
    EXPECT_EQ(WVCR_Close(nullptr), WVCR_FILE_NOT_OPEN);
    // The session was set up once, with the password substitute.
    EXPECT_EQ(hostLogCount("open HLXDATA/CUSTF"), 2);
    EXPECT_EQ(hostLogCount("security check (mechanism 6) for user HLXDEMO"), 1);
}

// Writes, update and delete, and a blocked put the host takes in part.
TEST_F(RecordFileTest, WritesUpdatesDeletesAndKeepsWhatTheHostDidNotTake) {
    startHost();
    Ufcb writer(customerFile(HLX_OPEN_WRITE_ONLY, 10));
    ASSERT_EQ(writer.open(kTcpHost), 0);
    ASSERT_EQ(writer.outputBlock().recordsPerBlock, 10);
    // Ten records of which the eighth (position 7) duplicates customer 1003.
    std::vector<demo::Customer> ten;
    for (int i = 0; i < 10; ++i) ten.push_back(newCustomer(i == 7 ? 1003 : 2000 + i));
    fillBlock(writer, ten);
    EXPECT_EQ(WVCR_Put(writer.get(), nullptr, 0), WVCR_FILE_HOST_ERROR);
    // Taken: 7. Left: the former 8 and 9 at 0 and 1, the former 7 at 2.
    EXPECT_EQ(writer.count(), 7u);
    WvcrBlockDescriptor& block = writer.outputBlock();
    const unsigned char* start = static_cast<unsigned char*>(block.position) - 2 * kIncrement;
    EXPECT_EQ(block.count, 2);
    EXPECT_EQ(demo::customerFrom(Bytes(start, start + kIncrement)).number, 2008);
    EXPECT_EQ(demo::customerFrom(Bytes(start + kIncrement, start + 2 * kIncrement)).number, 2009);
    EXPECT_EQ(demo::customerFrom(Bytes(start + 2 * kIncrement, start + 3 * kIncrement)).number, 1003);
    EXPECT_EQ(start[3 * kIncrement], 0x40);
    // The caller mends the current record and goes on; the close sends the
    // pending block in the same chain as the close itself.
    const Bytes mended = demo::customerSlot(newCustomer(2007), kIncrement);
    std::memcpy(block.position, mended.data(), mended.size());
    block.count = 3;
    EXPECT_EQ(writer.close(), 0);
    const std::vector<int> numbers = customerNumbers(kTcpHost);
    EXPECT_EQ(numbers.size(), 16u);
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 2007), 1);
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 2009), 1);

    // Update and delete through a keyed update open (unblocked).
    Ufcb updater(customerFile(HLX_OPEN_ALL, 0, 1));
    ASSERT_EQ(updater.open(kTcpHost), 0);
    ASSERT_EQ(getByKey(updater, 1002, HLX_LOCK_UPDATE), 0);
    Bytes changed = demo::customerSlot(newCustomer(1002, "Renamed"), kIncrement);
    std::memcpy(updater.get()->input, changed.data(), changed.size());
    unsigned char options[4];
    hlxOptions(options, HLX_POS_SAME, HLX_LOCK_UPDATE, HLX_OP_UPDATE);
    EXPECT_EQ(WVCR_Upd(updater.get(), options), 0);
    ASSERT_EQ(getByKey(updater, 2005, HLX_LOCK_UPDATE), 0);
    EXPECT_EQ(WVCR_Del(updater.get()), 0);
    ASSERT_EQ(getByKey(updater, 1002), 0);
    EXPECT_EQ(updater.customer().name, "Renamed");
    EXPECT_EQ(getByKey(updater, 2005), WVCR_FILE_HOST_ERROR);
    // Force end of data without option bytes.
    EXPECT_EQ(WVCR_Feod(updater.get(), nullptr), 0);
    EXPECT_EQ(updater.close(), 0);
}

// A record written at a relative record number (WVCR_Putdr): into a slot
// past the end it is there to be read by that number; a number whose
// record exists is refused by the host (2) and the record stays as it was.
TEST_F(RecordFileTest, WritesARecordAtARelativeRecordNumber) {
    startHost();
    Ufcb file(customerFile(HLX_OPEN_ALL));
    ASSERT_EQ(file.open(kTcpHost), 0);
    const struct {
        std::uint32_t number;
        int customer, code, readBack;
    } cases[] = {{40, 3001, 0, 3001}, {41, 3002, 0, 3002}, {1, 3003, WVCR_FILE_HOST_ERROR, 1001}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        const Bytes slot = demo::customerSlot(newCustomer(c.customer), kIncrement);
        std::memcpy(file.get()->output, slot.data(), slot.size());
        unsigned char options[4], list[32];
        hlxOptions(options, HLX_POS_RECORD_NUMBER, HLX_LOCK_NONE, HLX_OP_PUT_DIRECT);
        const auto n = hlxControlRecordNumber(list, "CUSTR", c.number);
        EXPECT_EQ(WVCR_Putdr(file.get(), options, list, static_cast<U2>(n)), c.code);
        ASSERT_EQ(getByNumber(file, c.number), 0);
        EXPECT_EQ(file.customer().number, c.readBack);
    }
    EXPECT_EQ(file.close(), 0);
}

// A length larger than the caller's block: the host part goes to the end of
// its parameter list and no further (the block is an allocation of its own
// size, so that a read past it fails under AddressSanitizer); a list without
// its end is refused before anything is sent.
TEST_F(RecordFileTest, TheHostPartEndsAtItsParameterList) {
    startHost();
    Ufcb file(customerFile(HLX_OPEN_READ_ONLY, 0, 1));
    file.block = std::vector<unsigned char>(file.block.begin(), file.block.begin() + file.length);
    ASSERT_EQ(WVCR_Open(file.get(), 65535, kTcpHost), 0);
    ASSERT_EQ(getByKey(file, 1005), 0);
    EXPECT_EQ(file.customer().number, 1005);
    EXPECT_EQ(file.close(), 0);

    Ufcb endless(customerFile(HLX_OPEN_READ_ONLY, 0, 1));
    endless.block = std::vector<unsigned char>(endless.block.begin(), endless.block.begin() + endless.length);
    endless.block[endless.length - 2] = 0x00;  // the 0x7FFF that ends the list
    endless.block[endless.length - 1] = 0x00;
    EXPECT_EQ(endless.open(kTcpHost), WVCR_FILE_FAILED);
    EXPECT_EQ(endless.get()->state, nullptr);
    EXPECT_TRUE(logged("has no end (0x7FFF) within its"));
    EXPECT_EQ(hostLogCount("open HLXDATA/CUSTF"), 1);
}

// Force end of data with a null option pointer sends the pending records.
TEST_F(RecordFileTest, ForceEndOfDataSendsPendingRecords) {
    startHost();
    Ufcb writer(customerFile(HLX_OPEN_WRITE_ONLY, 10));
    ASSERT_EQ(writer.open(kTcpHost), 0);
    fillBlock(writer, {newCustomer(3001), newCustomer(3002), newCustomer(3003)});
    EXPECT_EQ(WVCR_Feod(writer.get(), nullptr), 0);
    EXPECT_EQ(writer.outputBlock().count, 0);
    EXPECT_EQ(writer.count(), 3u);
    EXPECT_EQ(customerNumbers(kTcpHost).size(), 9u);
    EXPECT_EQ(writer.close(), 0);
    EXPECT_EQ(customerNumbers(kTcpHost).size(), 9u);
}

// The host ends the chain of force end of data, pending block and close at
// a duplicate key in the block: the close went unanswered, so it goes again
// by itself; the file is closed on the host, the close reports the failure.
TEST_F(RecordFileTest, ACloseTheHostDidNotRunIsSentAgain) {
    startHost({"--log-level", "detail"});
    Ufcb writer(customerFile(HLX_OPEN_WRITE_ONLY, 10));
    ASSERT_EQ(writer.open(kTcpHost), 0);
    fillBlock(writer, {newCustomer(3001), newCustomer(1003), newCustomer(3002)});
    EXPECT_EQ(writer.close(), WVCR_FILE_HOST_ERROR);
    EXPECT_EQ(writer.get()->state, nullptr);
    EXPECT_EQ(hostLogCount("request chain ended at a failed request: 1 request(s) after it not run"), 1);
    EXPECT_EQ(hostLogCount("type 02 -> [message (no ID) SVRCOD 0]"), 1);
    const std::vector<int> numbers = customerNumbers(kTcpHost);
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 3001), 1);
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 3002), 0);
}

// A host that does not take start commitment control as a DDM request: it
// is started with the command STRCMTCTL on the same conversation, and
// commit and rollback work as ever.
TEST_F(RecordFileTest, StartsCommitmentControlByCommandWhereTheHostRefusesTheRequest) {
    startHost({"--refuse-start-commitment"});
    const std::string rst = sandboxPath("APP.RST");
    writeFile(rst, std::string("DEFINE_SERVER SERVER_ALIAS_NAME(MAIN) REMOTE_LOCATION_NAME(") + kTcpHost +
                       ") NETWORK_PROTOCOL(*TCP)\nDEFINE_COMMITMENT_CONTROL SERVER_ALIAS_NAME(MAIN) LOCK_LEVEL(*CS)\n");
    ASSERT_EQ(WVCR_Start_Commitment_Control(rst.c_str()), 0);
    EXPECT_TRUE(logged("started with STRCMTCTL LCKLVL(*CS)"));
    Ufcb writer(customerFile(HLX_OPEN_WRITE_ONLY, 0, 0, HLX_COMMIT_DEFINITION));
    ASSERT_EQ(writer.open(kTcpHost), 0);
    auto put = [&](int number) {
        const Bytes slot = demo::customerSlot(newCustomer(number), kIncrement);
        std::memcpy(writer.get()->output, slot.data(), slot.size());
        return WVCR_Put(writer.get(), nullptr, 0);
    };
    ASSERT_EQ(put(4101), 0);
    ASSERT_EQ(WVCR_Rollback(), 0);
    ASSERT_EQ(put(4102), 0);
    ASSERT_EQ(WVCR_Comit(), 0);
    EXPECT_EQ(writer.close(), 0);
    const std::vector<int> numbers = customerNumbers(kTcpHost);
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 4101), 0);
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 4102), 1);
}

// The host restarts (the simulator stopped and started again on its store,
// at another port offset): the lost connections are set up anew - signed on,
// a new host job - by their next use once nothing depends on them. An open
// right after the restart succeeds; with a file left open over the lost
// conversation opens fail with their code until that file is closed.
// Commands over TCP/IP and calls over APPC come back the same way.
TEST_F(RecordFileTest, AConnectionLostIsSetUpAnewOnceNothingDependsOnIt) {
    startHost();
    auto restart = [&] {
        const std::string dataDir = host->dataDir();
        host.reset();
        host = std::make_unique<SimProcess>(std::vector<std::string>{}, "", dataDir);
        enterHosts({{kTcpHost, host->offset(), false}, {kSnaHost, host->offset(), true}});
    };
    auto readsCustomer = [](Ufcb& file, int number) { return getByKey(file, number) == 0 && file.customer().number == number; };
    Ufcb first(customerFile(HLX_OPEN_READ_ONLY, 0, 1));
    ASSERT_EQ(first.open(kTcpHost), 0);
    ASSERT_TRUE(readsCustomer(first, 1001));
    ASSERT_EQ(first.close(), 0);
    ASSERT_EQ(WVCC_Run_Host_Cmd(kSnaHost, "CRTLIB BEFORE", nullptr), 0);
    restart();

    Ufcb second(customerFile(HLX_OPEN_READ_ONLY, 0, 1));
    ASSERT_EQ(second.open(kTcpHost), 0);
    EXPECT_TRUE(readsCustomer(second, 1002));
    EXPECT_EQ(hostLogCount("security check (mechanism 6) for user HLXDEMO: accepted"), 1);

    // The file stays open over the restart: its conversation is not set up
    // anew while it is, so the file's operations and new opens fail.
    restart();
    EXPECT_NE(getByKey(second, 1003), 0);
    Ufcb third(customerFile(HLX_OPEN_READ_ONLY, 0, 1));
    EXPECT_EQ(third.open(kTcpHost), WVCR_FILE_COMM_FAILURE);
    EXPECT_EQ(third.get()->state, nullptr);
    EXPECT_EQ(second.close(), WVCR_FILE_COMM_FAILURE);
    EXPECT_EQ(second.get()->state, nullptr);
    ASSERT_EQ(third.open(kTcpHost), 0);
    EXPECT_TRUE(readsCustomer(third, 1004));
    EXPECT_EQ(third.close(), 0);

    // The remote-command connection and the APPC conversation: the first
    // use after the restart finds them lost, the next one sets them up anew.
    EXPECT_NE(WVCC_Run_Host_Cmd(kSnaHost, "CRTLIB LOSTONE", nullptr), 0);
    EXPECT_EQ(WVCC_Run_Host_Cmd(kSnaHost, "CRTLIB AFTER", nullptr), 0);
    U2 ccsid = 0;
    const int lost = WVCC_Run_Host_Cmd(kTcpHost, "CRTLIB LOSTTWO", nullptr);
    if (lost != 0) {
        EXPECT_EQ(WVCC_Get_Server_CCSID(kTcpHost, &ccsid), 0);
    }
    EXPECT_EQ(WVCC_Run_Host_Cmd(kTcpHost, "CRTLIB AFTERTCP", nullptr), 0);
}

// Under commitment control the unit of work holds the lost conversation:
// the commit reports the loss (in doubt), then the next open sets the
// conversation up anew and commitment control with it.
TEST_F(RecordFileTest, AUnitOfWorkKeepsItsLostConversationUntilItEnds) {
    startHost();
    const std::string rst = sandboxPath("APP.RST");
    writeFile(rst, std::string("DEFINE_SERVER SERVER_ALIAS_NAME(MAIN) REMOTE_LOCATION_NAME(") + kTcpHost +
                       ") NETWORK_PROTOCOL(*TCP)\nDEFINE_COMMITMENT_CONTROL SERVER_ALIAS_NAME(MAIN) LOCK_LEVEL(*CHG)\n");
    ASSERT_EQ(WVCR_Start_Commitment_Control(rst.c_str()), 0);
    auto put = [](Ufcb& writer, int number) {
        const Bytes slot = demo::customerSlot(newCustomer(number), kIncrement);
        std::memcpy(writer.get()->output, slot.data(), slot.size());
        return WVCR_Put(writer.get(), nullptr, 0);
    };
    {
        Ufcb writer(customerFile(HLX_OPEN_WRITE_ONLY, 0, 0, HLX_COMMIT_DEFINITION));
        ASSERT_EQ(writer.open(kTcpHost), 0);
        ASSERT_EQ(put(writer, 4201), 0);
        EXPECT_EQ(writer.close(), 0);
    }
    const std::string dataDir = host->dataDir();
    host.reset();
    host = std::make_unique<SimProcess>(std::vector<std::string>{}, "", dataDir);
    enterHosts({{kTcpHost, host->offset(), false}, {kSnaHost, host->offset(), true}});
    // Closed, but not committed: the open finds the connection reset and
    // waits for the unit of work to end.
    Ufcb again(customerFile(HLX_OPEN_WRITE_ONLY, 0, 0, HLX_COMMIT_DEFINITION));
    EXPECT_EQ(again.open(kTcpHost), WVCC_CALL_CONNECTION_RESET);
    EXPECT_EQ(again.open(kTcpHost), WVCR_FILE_COMM_FAILURE);
    EXPECT_EQ(WVCR_Comit(), WVCR_FILE_COMM_FAILURE);
    ASSERT_EQ(again.open(kTcpHost), 0);
    ASSERT_EQ(put(again, 4202), 0);
    ASSERT_EQ(WVCR_Comit(), 0);
    EXPECT_EQ(again.close(), 0);
    const std::vector<int> numbers = customerNumbers(kTcpHost);
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 4201), 0);  // the host rolled it back with its job
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 4202), 1);
}

// A registered handler that refuses a host message: 12, and 3 for delete.
int refuseEverything(char*) { return 0; }

TEST_F(RecordFileTest, ARefusingMessageHandlerFailsTheOperation) {
    startHost({"--ddm-message", "CPI9801:15:D00E", "--ddm-message", "CPI9802:15:D007"});
    Ufcb file(customerFile(HLX_OPEN_ALL, 0, 1));
    ASSERT_EQ(file.open(kTcpHost), 0);
    // Without a handler a message never fails an operation.
    ASSERT_EQ(getByKey(file, 1001, HLX_LOCK_UPDATE), 0);
    WVCR_Register_Msg_Handler(refuseEverything);
    EXPECT_EQ(getByKey(file, 1001, HLX_LOCK_UPDATE), WVCR_FILE_HANDLER_REFUSED);
    EXPECT_EQ(WVCR_Del(file.get()), WVCR_FILE_FAILED);
    WVCR_Register_Msg_Handler(nullptr);
    EXPECT_EQ(file.close(), 0);
}

TEST_F(RecordFileTest, CommitAndRollbackNeedAStartedDefinition) {
    EXPECT_EQ(WVCR_Comit(), WVCR_FILE_NO_COMMITMENT);
    EXPECT_EQ(WVCR_Rollback(), WVCR_FILE_NO_COMMITMENT);
}

// Commit keeps a change, rollback drops one; a connection that drops under
// commitment control loses no committed record and keeps no uncommitted one.
TEST_F(RecordFileTest, CommitmentControlKeepsExactlyWhatWasCommitted) {
    startHost({"--drop-after", "9"});
    enterHosts({{kTcpHost, host->offset(), false}, {"HALIXB", host->offset(), false}});
    WVCC_Set_Network_Type("HALIXB", "*TCP");
    logon("HALIXB", "HLXDEMO", "DEMOPASS");
    const std::string rst = sandboxPath("APP.RST");
    writeFile(rst, std::string("DEFINE_SERVER SERVER_ALIAS_NAME(MAIN) REMOTE_LOCATION_NAME(") + kTcpHost +
                       ") NETWORK_PROTOCOL(*TCP)\nDEFINE_COMMITMENT_CONTROL SERVER_ALIAS_NAME(MAIN) LOCK_LEVEL(*chg)\n");
    ASSERT_EQ(WVCR_Start_Commitment_Control(rst.c_str()), 0);      // replies 1-3: set-up, 4: start
    EXPECT_EQ(WVCR_Start_Commitment_Control(rst.c_str()), 0);      // nothing sent
    Ufcb writer(customerFile(HLX_OPEN_WRITE_ONLY, 5, 0, HLX_COMMIT_DEFINITION));
    ASSERT_EQ(writer.open(kTcpHost), 0);                           // 5
    fillBlock(writer, {newCustomer(4001)});
    ASSERT_EQ(WVCR_Comit(), 0);                                    // 6: force end of data, 7: commit
    fillBlock(writer, {newCustomer(4002)});
    ASSERT_EQ(WVCR_Put(writer.get(), nullptr, 0), 0);              // 8
    ASSERT_EQ(WVCR_Rollback(), 0);                                 // 9, then the host drops the connection
    fillBlock(writer, {newCustomer(4003)});
    ASSERT_EQ(WVCR_Put(writer.get(), nullptr, 0), WVCC_CALL_CONNECTION_RESET);
    // The ended conversation: the next request is refused at once (1053 -> 1).
    EXPECT_EQ(WVCR_Comit(), WVCR_FILE_COMM_FAILURE);
    const std::vector<int> numbers = customerNumbers("HALIXB");
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 4001), 1);
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 4002), 0);
    EXPECT_EQ(std::count(numbers.begin(), numbers.end(), 4003), 0);
}

// A record locked by one job is refused to another until it is released.
TEST_F(RecordFileTest, ALockedRecordIsRefusedToAnotherJobUntilReleased) {
    startHost();
    enterHosts({{kTcpHost, host->offset(), false}, {"HALIXB", host->offset(), false}});
    WVCC_Set_Network_Type("HALIXB", "*TCP");
    logon("HALIXB", "HLXDEMO", "DEMOPASS");
    Ufcb first(customerFile(HLX_OPEN_ALL, 0, 1)), second(customerFile(HLX_OPEN_ALL, 0, 1));
    ASSERT_EQ(first.open(kTcpHost), 0);
    ASSERT_EQ(second.open("HALIXB"), 0);
    ASSERT_EQ(getByKey(first, 1003, HLX_LOCK_UPDATE), 0);
    EXPECT_EQ(getByKey(second, 1003, HLX_LOCK_UPDATE), WVCR_FILE_HOST_ERROR);
    unsigned char options[4];
    hlxOptions(options, HLX_POS_SAME, HLX_LOCK_NONE, 0x00);
    EXPECT_EQ(WVCR_Rlsrcd(first.get(), options), 0);
    EXPECT_EQ(getByKey(second, 1003, HLX_LOCK_UPDATE), 0);
    EXPECT_EQ(second.customer().number, 1003);
    EXPECT_EQ(first.close(), 0);
    EXPECT_EQ(second.close(), 0);
}

// The same file operations over APPC: no security exchange, the attach
// signs on.
TEST_F(RecordFileTest, WorksOverAppc) {
    startHost();
    Ufcb writer(customerFile(HLX_OPEN_WRITE_ONLY, 0));
    ASSERT_EQ(writer.open(kSnaHost), 0);
    const Bytes slot = demo::customerSlot(newCustomer(5001), kIncrement);
    std::memcpy(writer.get()->output, slot.data(), slot.size());
    EXPECT_EQ(WVCR_Put(writer.get(), nullptr, 0), 0);
    EXPECT_EQ(static_cast<unsigned char*>(writer.get()->output)[0], 0x40);
    EXPECT_EQ(writer.close(), 0);
    Ufcb reader(customerFile(HLX_OPEN_READ_ONLY, 0, 1));
    ASSERT_EQ(reader.open(kSnaHost), 0);
    ASSERT_EQ(getByKey(reader, 5001), 0);
    EXPECT_EQ(reader.customer().name, "New customer");
    EXPECT_EQ(reader.close(), 0);
    EXPECT_EQ(WVCR_Ddm_Submit_Remote_Cmd(kSnaHost, "CRTLIB LIB(APPCLIB)", 19), 0);
    EXPECT_EQ(WVCR_Ddm_Submit_Remote_Cmd(kSnaHost, "DLTLIB LIB(NOSUCH)", 18), WVCR_FILE_HOST_ERROR);
}

// Old hosts: below server version 0x40200 the host's redirector connects
// back (FVDCREDI started with the credentials in shared memory); from
// 0x40200 to 0x40400 the clear password (SECMEC 3).
TEST_F(RecordFileTest, OlderHostsThroughTheRedirectorAndTheClearPassword) {
    for (const char* version : {"0x00040100", "0x00040300"}) {
        SCOPED_TRACE(version);
        startHost({"--server-version", version});
        const std::string location = privateLocation() + "V" + std::string(version).substr(6, 2);
        logon(location.c_str(), "HLXDEMO", "DEMOPASS");
        // The redirector listens on 0.0.0.0 port 1025 (plus the offset the
        // hosts table gives that address), and FVDCREDI is found on PATH.
        WVCC_Set_Network_Type(location.c_str(), "*TCP");
        writeFile(sandboxPath("hosts"), location + " 127.0.0.1 " + std::to_string(host->offset()) + "\n0.0.0.0 0.0.0.0 " +
                                            std::to_string(host->offset()) + "\n");
        platform::setEnv("PATH", std::string(HLX_BUILD_BIN_DIR) + ":" + platform::getEnv("PATH").value_or("/usr/bin:/bin"));
        Ufcb file(customerFile(HLX_OPEN_READ_ONLY, 0, 1));
        ASSERT_EQ(file.open(location.c_str()), 0);
        ASSERT_EQ(getByKey(file, 1006), 0);
        EXPECT_EQ(file.customer().number, 1006);
        EXPECT_EQ(file.close(), 0);
        const bool redirected = std::string(version) == "0x00040100";
        EXPECT_EQ(hostLogCount("redirector: serving DDM for HLXDEMO"), redirected ? 1 : 0);
        EXPECT_EQ(hostLogCount("security check (mechanism 3) for user HLXDEMO"), redirected ? 0 : 1);
        host.reset();
    }
}

// The redirector's connection is taken from the host alone. FVDCREDI's
// stand-in has a peer at 127.0.0.2 connect to the listening socket first
// (and send bytes that look like a reply) while the host is 127.0.0.1.
class RedirectorPeers : public RecordFileTest {
protected:
    // An old host at a location of its own; `hostConnects`: the real
    // FVDCREDI runs after the foreign peer, so the host connects second.
    std::string oldHost(bool hostConnects) {
        startHost({"--server-version", "0x00040100"});
        const std::string location = privateLocation();
        logon(location.c_str(), "HLXDEMO", "DEMOPASS");
        writeFile(sandboxPath("hosts"), location + " 127.0.0.1 " + std::to_string(host->offset()) + "\n0.0.0.0 0.0.0.0 " +
                                            std::to_string(host->offset()) + "\n");
        const std::string bin = sandboxPath("foreign-bin");
        std::filesystem::create_directories(bin);
        std::filesystem::create_symlink(buildProgram("foreign_peer_redirector"), bin + "/FVDCREDI");
        platform::setEnv("PATH", bin + ":" + platform::getEnv("PATH").value_or("/usr/bin:/bin"));
        platform::setEnv("HLX_TEST_FOREIGN_FROM", "127.0.0.2");
        platform::setEnv("HLX_TEST_LISTEN_PORT", std::to_string(1025 + host->offset()));
        platform::setEnv("HLX_TEST_REAL_FVDCREDI", hostConnects ? buildProgram("FVDCREDI") : "");
        return location;
    }
    static bool refusalLogged() { return logged("TCP: refused the connection from 127.0.0.2: only the host (127.0.0.1)"); }
};

TEST_F(RedirectorPeers, AForeignPeerIsRefusedAndTheHostGetsThrough) {
    const std::string location = oldHost(true);
    Ufcb file(customerFile(HLX_OPEN_READ_ONLY, 0, 1));
    ASSERT_EQ(file.open(location.c_str()), 0);
    ASSERT_EQ(getByKey(file, 1003), 0);
    EXPECT_EQ(file.customer().number, 1003);
    EXPECT_EQ(file.close(), 0);
    EXPECT_TRUE(refusalLogged());
    EXPECT_EQ(hostLogCount("redirector: serving DDM for HLXDEMO"), 1);
}

// No host connects: the refusal does not end the wait early, nor does it
// make it longer than one receive wait.
TEST_F(RedirectorPeers, WithoutTheHostTheWaitEndsAtTheReceiveWait) {
    const std::string location = oldHost(false);
    constexpr int kWaitMs = 1500;
    platform::setEnv("HLX_CONV_TIMEOUT_MS", std::to_string(kWaitMs));
    Ufcb file(customerFile(HLX_OPEN_READ_ONLY, 0, 1));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_NE(file.open(location.c_str()), 0);
    const auto waited =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(waited, kWaitMs);
    EXPECT_LT(waited, kWaitMs + 20000);
    EXPECT_EQ(file.get()->state, nullptr);
    EXPECT_TRUE(refusalLogged());
    EXPECT_TRUE(logged("1060"));
    EXPECT_EQ(hostLogCount("redirector: serving DDM"), 0);
}

// A host release below V3R0M0 is refused (17); 171 becomes 1.
TEST_F(RecordFileTest, RefusesADownlevelHostAndMapsConnectionFailures) {
    startHost({"--release", "V2R1M0"});
    platform::setEnv("PATH", std::string(HLX_BUILD_BIN_DIR) + ":" + platform::getEnv("PATH").value_or("/usr/bin:/bin"));
    Ufcb file(customerFile(HLX_OPEN_READ_ONLY));
    EXPECT_EQ(file.open(kSnaHost), WVCR_FILE_DOWNLEVEL_HOST);
    EXPECT_EQ(file.get()->state, nullptr);
    EXPECT_EQ(file.get()->openFeedback, nullptr);
    EXPECT_TRUE(logged("V02R01M00"));
    host.reset();
    // No APPC partner listening: the conversation cannot be set up (171).
    EXPECT_EQ(file.open(kSnaHost), WVCR_FILE_COMM_FAILURE);
}

// A password the DDM server refuses (the remote-command connection signed
// on with other credentials) brings the logon prompt, and the session is set
// up again on a new connection.
TEST_F(RecordFileTest, ARefusedSecurityCheckPromptsAgain) {
    startHost();
    platform::SharedMemory handedOver;
    const std::string location = signedOnLocation(handedOver);
    logon(location.c_str(), "HLXDEMO", "WRONGPW");
    responder.logons.push_back({"HLXDEMO", "DEMOPASS"});
    Ufcb file(customerFile(HLX_OPEN_READ_ONLY, 0, 1));
    ASSERT_EQ(file.open(location.c_str()), 0);
    EXPECT_EQ(responder.count(4096), 1);
    EXPECT_EQ(hostLogCount("security check (mechanism 6) for user HLXDEMO: refused 0x0F"), 1);
    EXPECT_EQ(hostLogCount("security check (mechanism 6) for user HLXDEMO: accepted"), 1);
    EXPECT_EQ(file.close(), 0);
}

// The DDM set-up gives up after the third refused security check (over
// TCP/IP) or attach (over APPC) as a cancelled logon (10), logged; the next
// open counts afresh and signs on with the right password.
TEST_F(RecordFileTest, TheThirdRefusedSignOnEndsTheOpenAsACancelledLogon) {
    startHost();
    platform::SharedMemory handedOver;
    const std::string tcp = signedOnLocation(handedOver);
    // An SNA location of its own: HALIXSNA has the right password.
    const std::string sna = "WRONGSNA";
    enterHosts({{kTcpHost, host->offset(), false}, {kSnaHost, host->offset(), true}, {tcp, host->offset(), false},
                {sna, host->offset(), true}});
    WVCC_Set_Network_Type(sna.c_str(), "*SNA");
    struct Case {
        std::string location;
        std::string refusedOnHost;
    } cases[] = {{tcp, "security check (mechanism 6) for user HLXDEMO: refused 0x0F"},
                 {sna, "attach REDIVOZI for user HLXDEMO: refused"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.location);
        responder.asked.clear();
        logon(c.location.c_str(), "HLXDEMO", "WRONGPW");
        responder.always = LogonAnswer{"HLXDEMO", "WRONGPW"};
        Ufcb file(customerFile(HLX_OPEN_READ_ONLY, 0, 1));
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(file.open(c.location.c_str()), WVCR_FILE_LOGON_CANCELLED);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "a hang guard";
        EXPECT_EQ(hostLogCount(c.refusedOnHost), 3);
        EXPECT_EQ(responder.count(4096), 2);  // the stored password, then two prompts
        EXPECT_TRUE(logged("The host refused the sign-on to remote location " + c.location + " 3 times in a row"));
        EXPECT_EQ(file.open(c.location.c_str()), WVCR_FILE_LOGON_CANCELLED);
        EXPECT_EQ(hostLogCount(c.refusedOnHost), 6);
        EXPECT_EQ(responder.count(4096), 5) << "the refused password is asked for, not presented again";
        responder.always.reset();
        responder.logons.push_back({"HLXDEMO", "DEMOPASS"});
        ASSERT_EQ(file.open(c.location.c_str()), 0);
        EXPECT_EQ(hostLogCount(c.refusedOnHost), 6);
        EXPECT_EQ(file.close(), 0);
    }
}

// Job CCSIDs of every kind: the sign-on texts go through the conversion service.
TEST_F(RecordFileTest, SignsOnForEveryJobCcsid) {
    for (const char* ccsid : {"273", "1141", "930", "65535"}) {
        SCOPED_TRACE(ccsid);
        startHost({"--job-ccsid", ccsid});
        // A location of its own for each host.
        const std::string location = std::string("C") + ccsid;
        enterHosts({{location, host->offset(), false}});
        WVCC_Set_Network_Type(location.c_str(), "*TCP");
        logon(location.c_str(), "HLXDEMO", "DEMOPASS");
        Ufcb file(customerFile(HLX_OPEN_READ_ONLY, 0, 1));
        ASSERT_EQ(file.open(location.c_str()), 0);
        ASSERT_EQ(getByKey(file, 1001), 0);
        EXPECT_EQ(file.close(), 0);
        host.reset();
    }
}

}  // namespace
}  // namespace hlx::test
