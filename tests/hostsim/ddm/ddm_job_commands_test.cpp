// Host commands that other clients send over the record connection (0xD006)
// and that act on that DDM job: commitment control by command, file
// commands, object allocations, and the job's QTEMP files. Message IDs as
// the host answers these commands; what a client sees of a command that
// ends without message is one 0xD201 holding only SVRCOD 0.
#include <gtest/gtest.h>

#include <thread>

#include "ddm_requests.h"
#include "demo_files.h"
#include "sim_process.h"
#include "sqlite_store.h"

namespace hlx::test {
namespace {

using namespace ddm;
using Ids = std::vector<std::string>;

constexpr int kDdmPort = 446;
// One empty ID, not an empty list: a reply with no message ID still counts as one entry. An empty
// Ids would mean that no message object came back at all, and must not compare equal to this.
const Ids kNoMessage = {""};
const Bytes kByKeyEqual = {0x0B, 0x00, 0x00, 0x03};

// One signed-on connection, which the host treats as one job: commitment control, allocations and
// QTEMP belong to it. Two Sessions are therefore two jobs, even under the same user, and
// destroying the client ends the job.
struct Session {
    std::unique_ptr<DdmClient> client;
    explicit Session(SimProcess& sim, const std::string& user = "HLXDEMO", const std::string& password = "DEMOPASS")
        : client(signedOnSession(sim.port(kDdmPort), user, password)) {}
    // A failed exchange is recorded as a test failure but still returns an empty list, so callers
    // go on and find nothing in it instead of reading a missing reply.
    std::vector<Dss> send(const Bytes& request) {
        auto reply = client->exchange(request);
        EXPECT_TRUE(reply.has_value());
        return reply.value_or(std::vector<Dss>{});
    }
    // The IDs stay in reply order, and the tests compare that order too: diagnostics come first
    // and the escape message that ends the command comes last.
    Ids run(const std::string& text) { return hostMessageIds(send(commandRequest(client->next(), text))); }
    // The open feedback, or nothing when the open is refused.
    std::optional<Bytes> open(const std::string& name, const FileControlBlock& fcb) {
        // The feedback bytes are handed out because the tests read fixed offsets in them: 11
        // library, 31 record length, 63 slot increment, 88 CCSID.
        auto feedback = find(send(openRequest(client->next(), name, fcb)), cp::kOpenFeedback);
        return feedback ? std::optional<Bytes>(feedback->value) : std::nullopt;
    }
    // True as soon as anything is answered; the content of the answer is not examined.
    bool close(const std::string& name) { return !send(closeRequest(client->next(), name)).empty(); }
    // Sends a commit or rollback and returns the disposition byte of the host's
    // end-of-unit-of-work object: 1 after a commit, 2 after a rollback. A missing or wrongly sized
    // disposition gives 0, which matches neither.
    std::uint8_t endUnitOfWork(std::uint16_t command) {
        auto end = find(send(ddm::command(client->next(), command, u8Object(0x11B5, 0xF1))), cp::kEndUow);
        auto disposition = end ? child(*end, cp::kUowdsp) : std::nullopt;
        return disposition && disposition->value.size() == 1 ? disposition->value[0] : 0;
    }
    // Counts by opening the member afresh and reading it to its end, so it sees what is stored and
    // not what an earlier open reported. Only the count is returned; whether the open was refused
    // is not passed on.
    std::size_t records(const std::string& library, const std::string& file, const std::string& member = "*FIRST") {
        return readWholeFile(*client, "ALL", FileControlBlock(file).inLibrary(library).ofMember(member).blocked(100))
            .records.size();
    }
};

// Six digits with leading zeros, as the customer number is stored: 1010 becomes 1001010, and
// dropping the first character leaves 001010. Holds for values from 0 to 999999.
Bytes zonedKey(int value) { return cp37(std::to_string(1000000 + value).substr(1)); }

// Looks the key up through a file that the same session has already opened under the declared
// name, so the answer is that job's view of the data. Only the presence of record data counts, not
// its content.
bool hasCustomer(Session& s, const std::string& declared, int number) {
    auto reply = s.send(readRequest(s.client->next(), cp::kGetByKey, declared, kByKeyEqual, controlKey(zonedKey(number), 1)));
    return find(reply, cp::kRecordData).has_value();
}

// The steps build on each other: each leaves commitment control active or ended, and CMT1 open or
// closed, for the next one. Moving a step changes which message the following commands must
// answer.
TEST(DdmJobCommandsTest, CommitmentControlStartedAndEndedByCommand) {
    SimProcess sim;
    Session s(sim), other(sim, "HLXTEST", "TESTPASS");
    // Sent without run() because the whole reply matters here: exactly one object, severity 0 and
    // no message ID. run() would reduce that to an empty string.
    auto started = s.send(commandRequest(s.client->next(), "QSYS/STRCMTCTL LCKLVL(*CHG)"));
    ASSERT_EQ(started.size(), 1u);
    auto message = find(started, cp::kHostMessage);
    ASSERT_TRUE(message);
    EXPECT_EQ(svrcod(*message), 0);
    EXPECT_FALSE(child(*message, cp::kMessageId));
    // Already active for this job, so a second start is refused even though it names another lock
    // level.
    EXPECT_EQ(s.run("STRCMTCTL LCKLVL(*CS)"), Ids{"CPF8351"});

    auto feedback = s.open("CMT1", FileControlBlock("CUSTF").withOptions(0x103E).underCommitment(0x80));
    ASSERT_TRUE(feedback);
    EXPECT_EQ((*feedback)[70] & 0x01, 0x01);  // under commitment control
    // The distance from one record slot to the next comes from the host's feedback, since a slot
    // can be longer than the record itself.
    std::size_t increment = get16(*feedback, 63);
    // Writes one customer through CMT1 and returns the number of records the I/O feedback says
    // were written. The record stays uncommitted until the test ends the unit of work or
    // commitment control.
    auto put = [&](int number) {
        auto reply = s.send(withRecords(s.client->next(), cp::kPut, "CMT1", {},
                                        demo::customerSlot({number, "By command", "Here", 0, std::nullopt}, increment)));
        return get16(find(reply, cp::kIoFeedback)->value, 14);
    };
    EXPECT_EQ(put(1010), 1);
    EXPECT_EQ(s.endUnitOfWork(cp::kRollback), 2);
    // Read through the same open: CMT1 stays usable across the rollback, and the job that wrote
    // the record no longer finds it.
    EXPECT_FALSE(hasCustomer(s, "CMT1", 1010));
    EXPECT_EQ(put(1011), 1);
    EXPECT_EQ(s.endUnitOfWork(cp::kCommit), 1);
    // Opened by another job after the commit, so finding 1011 proves that the change left the
    // first job. OTH1 stays open for the later check on 1013.
    ASSERT_TRUE(other.open("OTH1", FileControlBlock("CUSTF")));
    EXPECT_TRUE(hasCustomer(other, "OTH1", 1011));

    // A command's change while the unit of work holds changes joins it: a
    // rollback takes the outfile back with the record.
    EXPECT_EQ(put(1012), 1);
    // The two IDs tell that the outfile was created and that records were added. Both happen
    // inside the unit of work that already holds customer 1012.
    EXPECT_EQ(s.run("DSPFFD FILE(CUSTF) OUTPUT(*OUTFILE) OUTFILE(QTEMP/HLXFF1)"), (Ids{"CPF9861", "CPF3030"}));
    EXPECT_EQ(s.endUnitOfWork(cp::kRollback), 2);
    EXPECT_FALSE(hasCustomer(s, "CMT1", 1012));
    // A refused open is the proof that the creation of the outfile was undone, not just its
    // records.
    EXPECT_FALSE(s.open("OUT1", FileControlBlock("HLXFF1").inLibrary("QTEMP")));

    // Not ended while a file opened under it is open; ended with its
    // uncommitted changes rolled back.
    EXPECT_EQ(put(1013), 1);
    EXPECT_EQ(s.run("QSYS/ENDCMTCTL"), Ids{"CPF8355"});
    ASSERT_TRUE(s.close("CMT1"));
    EXPECT_EQ(s.run("QSYS/ENDCMTCTL"), Ids{"CPF8356"});
    // Asked from the other job, because CMT1 had to be closed before commitment control could end.
    EXPECT_FALSE(hasCustomer(other, "OTH1", 1013));
    // Nothing is active any more, so a further end is refused, and so is an open that asks for
    // commitment control.
    EXPECT_EQ(s.run("QSYS/ENDCMTCTL"), Ids{"CPF8350"});
    EXPECT_FALSE(s.open("CMT2", FileControlBlock("CUSTF").withOptions(0x103E).underCommitment(0x80)));
    // With no changes pending the end gives no message, unlike the CPF8356 above, which reports
    // the rollback.
    EXPECT_EQ(s.run("QSYS/STRCMTCTL LCKLVL(*ALL)"), kNoMessage);
    EXPECT_EQ(s.run("QSYS/ENDCMTCTL"), kNoMessage);

    // Commitment control is inactive here, yet ENDCMTCTL with a parameter answers CPF0001 and not
    // CPF8350: the command's parameters are checked before the state of the job.
    for (const char* bad : {"STRCMTCTL LCKLVL(*NONE)", "STRCMTCTL", "STRCMTCTL LCKLVL(*CHG) CMTSCOPE(*SYSTEM)",
                            "STRCMTCTL LCKLVL(*CHG) COLOUR(RED)", "ENDCMTCTL LCKLVL(*CHG)"})
        EXPECT_EQ(s.run(bad), Ids{"CPF0001"}) << bad;

    // The remote-command server's job has no database session of its own.
    auto remote = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    ASSERT_TRUE(remote->send(runCommandRequest("STRCMTCTL LCKLVL(*CHG)")));
    auto reply = remote->receiveReply();
    ASSERT_TRUE(reply);
    auto messages = replyMessages(*reply);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].id, "CPF8367");
}

// WORK1 in QTEMP goes through its whole life here, and later steps rely on what earlier ones left:
// the member counts on the two records written, the refusals at the end on QSRC still being there.
TEST(DdmJobCommandsTest, FileCommandsCreateChangeClearAndDeleteFiles) {
    SimProcess sim;
    Session s(sim);
    EXPECT_EQ(s.run("QSYS/CRTPF FILE(QTEMP/WORK1) RCDLEN(80) TEXT('Work file')"), Ids{"CPC7301"});
    // The first ID says why, the second that the file was not created. The existing file is left
    // as it was, which the open below relies on.
    EXPECT_EQ(s.run("QSYS/CRTPF FILE(QTEMP/WORK1) RCDLEN(80)"), (Ids{"CPF5813", "CPF7302"}));
    // A program-described file: one field of the record length, the format named as the file.
    auto feedback = s.open("WRK1", FileControlBlock("WORK1").inLibrary("QTEMP").withFormat("WORK1").withOptions(0x103E));
    ASSERT_TRUE(feedback);
    EXPECT_EQ(fromEbcdic(*feedback, 11, 10), "QTEMP     ");
    EXPECT_EQ(get16(*feedback, 31), 80);
    EXPECT_EQ(get16(*feedback, 88), 37);  // the job's CCSID
    std::size_t increment = get16(*feedback, 63);
    Bytes slot = cp37("first line", 80);
    // The slot is first stretched with zeros to the host's increment and only then is its last
    // byte set. In the other order the 0xF0 would overwrite the 80th byte of the text.
    slot.resize(increment, 0x00);
    slot.back() = 0xF0;
    // Two slots in one request, so the written count must be 2 and not 1 per request.
    auto put = s.send(withRecords(s.client->next(), cp::kPut, "WRK1", {}, join({slot, slot})));
    EXPECT_EQ(get16(find(put, cp::kIoFeedback)->value, 14), 2);
    ASSERT_TRUE(s.close("WRK1"));
    EXPECT_EQ(s.records("QTEMP", "WORK1"), 2u);

    EXPECT_EQ(s.run("QSYS/ADDPFM FILE(QTEMP/WORK1) MBR(SECOND) TEXT('Second')"), Ids{"CPC7305"});
    EXPECT_EQ(s.run("QSYS/ADDPFM FILE(QTEMP/WORK1) MBR(SECOND)"), (Ids{"CPF5812", "CPF7306"}));
    // The new member is empty while the first one still holds two records: members of a file keep
    // their records apart.
    EXPECT_EQ(s.records("QTEMP", "WORK1", "SECOND"), 0u);
    EXPECT_EQ(s.run("QSYS/RMVM FILE(QTEMP/WORK1) MBR(SECOND)"), Ids{"CPC7309"});
    EXPECT_EQ(s.run("QSYS/RMVM FILE(QTEMP/WORK1) MBR(SECOND)"), (Ids{"CPF3141", "CPF7310"}));
    EXPECT_FALSE(s.open("WRK2", FileControlBlock("WORK1").inLibrary("QTEMP").ofMember("SECOND")));
    // Without MBR the command works on the first member, the one that records() reads by default.
    EXPECT_EQ(s.run("QSYS/CLRPFM FILE(QTEMP/WORK1)"), Ids{"CPC3101"});
    EXPECT_EQ(s.records("QTEMP", "WORK1"), 0u);
    EXPECT_EQ(s.run("CHGPF FILE(QTEMP/WORK1) SRCFILE(*NONE) CCSID(500)"), Ids{"CPC7303"});
    // A new open is needed, because the CCSID is reported in the open feedback: 37 before the
    // change, 500 after it.
    feedback = s.open("WRK3", FileControlBlock("WORK1").inLibrary("QTEMP"));
    ASSERT_TRUE(feedback);
    EXPECT_EQ(get16(*feedback, 88), 500);
    ASSERT_TRUE(s.close("WRK3"));

    // A source file: sequence number, date and data of the record length less 12.
    EXPECT_EQ(s.run("QSYS/CRTSRCPF FILE(QTEMP/QSRC) RCDLEN(112) MBR(PROG1)"), Ids{"CPC7301"});
    feedback = s.open("SRC1", FileControlBlock("QSRC").inLibrary("QTEMP").ofMember("PROG1"));
    ASSERT_TRUE(feedback);
    EXPECT_EQ(get16(*feedback, 31), 112);
    // 0xE8 is an EBCDIC Y, expected in this byte for a source file.
    EXPECT_EQ((*feedback)[50], 0xE8);
    // The client's way with a source file that is there: CLRPFM after CPF5813.
    EXPECT_EQ(s.run("QSYS/CRTSRCPF FILE(QTEMP/QSRC) RCDLEN(112)").front(), "CPF5813");
    EXPECT_EQ(s.run("QSYS/CLRPFM FILE(QTEMP/QSRC) MBR(PROG1)"), Ids{"CPC3101"});

    // In a library of the host: a file of another user may be changed with
    // *CHANGE authority only.
    EXPECT_EQ(s.run("QSYS/CRTPF FILE(HLXDATA/WORK2) RCDLEN(10)"), Ids{"CPC7301"});
    Session tester(sim, "HLXTEST", "TESTPASS");
    EXPECT_TRUE(tester.open("WRK4", FileControlBlock("WORK2").inLibrary("HLXDATA")));
    // Each command would change a file that the tester may only use. The last one names no
    // library, so the refusal must also hold for a file found through the library list.
    for (const char* command : {"QSYS/DLTF FILE(HLXDATA/ORDERF)", "QSYS/CLRPFM FILE(HLXDATA/ORDERF)",
                                "CHGPF FILE(HLXDATA/ORDERF) SRCFILE(*NONE) CCSID(500)", "QSYS/ADDPFM FILE(ORDERF) MBR(M2)"})
        EXPECT_EQ(tester.run(command), Ids{"CPF9802"}) << command;
    // Neither the refused delete nor the refused clear may have emptied the file.
    EXPECT_GT(tester.records("HLXDATA", "ORDERF"), 0u);
    // The tester has not closed WRK4; that open does not hold off the delete.
    EXPECT_EQ(s.run("QSYS/DLTF FILE(HLXDATA/WORK2)"), Ids{"CPC2191"});
    EXPECT_FALSE(s.open("WRK5", FileControlBlock("WORK2").inLibrary("HLXDATA")));
    EXPECT_EQ(s.run("QSYS/DLTF FILE(QTEMP/WORK1)"), Ids{"CPC2191"});
    EXPECT_FALSE(s.open("WRK6", FileControlBlock("WORK1").inLibrary("QTEMP")));

    struct Refusal {
        std::string command;
        std::string last;  // the escape message that ends it
    };
    // Just past the limits: a text of 51 characters where 50 fit, and a source record length of
    // 12, which leaves 12 - 12 = 0 bytes of data. The entries on QSRC name an existing file, so
    // the parameter or member is what gets refused.
    const Refusal refusals[] = {
        {"CRTPF FILE(QTEMP/X)", "CPF0001"},
        {"CRTPF FILE(QTEMP/X) RCDLEN(0)", "CPF0001"},
        {"CRTPF FILE(QTEMP/X) RCDLEN(40000)", "CPF0001"},
        {"CRTPF FILE(*LIBL/X) RCDLEN(10)", "CPF0001"},
        {"CRTPF FILE(QTEMP/X) RCDLEN(10) SRCFILE(QDDSSRC)", "CPF0001"},
        {"CRTPF FILE(QTEMP/X) RCDLEN(10) TEXT('" + std::string(51, 'T') + "')", "CPF0001"},
        {"CRTPF FILE(QTEMP/X) RCDLEN(10) CCSID(12)", "CPF0001"},
        {"CRTSRCPF FILE(QTEMP/X) RCDLEN(12)", "CPF0001"},
        {"CRTPF FILE(NOLIB/X) RCDLEN(10)", "CPF9810"},
        {"CHGPF FILE(QTEMP/QSRC) CCSID(ABC)", "CPF0001"},
        {"CHGPF FILE(QTEMP/QSRC) SRCFILE(QDDSSRC)", "CPF0001"},
        {"CHGPF FILE(HLXDATA/NOSUCH) CCSID(37)", "CPF9812"},
        {"DLTF", "CPF0001"},
        {"DLTF FILE(NOLIB/X)", "CPF9810"},
        {"ADDPFM FILE(QTEMP/QSRC)", "CPF0001"},
        {"ADDPFM FILE(QTEMP/QSRC) MBR(M1) SRCTYPE(NOT A TYPE)", "CPF0001"},
        {"RMVM FILE(QTEMP/QSRC) MBR(*FIRST)", "CPF0001"},
        {"CLRPFM FILE(QTEMP/QSRC) MBR(NOSUCH)", "CPF3133"},
        {"CLRPFM FILE(HLXDATA/NOSUCH)", "CPF9812"},
        {"CLRPFM FILE(QTEMP/QSRC", "CPF0001"},
    };
    for (const auto& r : refusals) {
        Ids ids = s.run(r.command);
        // back() needs at least one ID, so an empty reply stops the test here. Only the last ID is
        // compared, as diagnostics may come before it.
        ASSERT_FALSE(ids.empty()) << r.command;
        EXPECT_EQ(ids.back(), r.last) << r.command;
    }
}

TEST(DdmJobCommandsTest, AllocationsOfOneJobHoldOffTheOthers) {
    SimProcess sim;
    // Both sign on as the same user, so a conflict between them shows that allocations belong to
    // the job and not to the user.
    Session a(sim), b(sim);
    // WAIT(0) makes a conflict answer at once instead of waiting for the other job to let go.
    auto allocate = [](Session& s, const std::string& object) {
        return s.run("QSYS/ALCOBJ OBJ((" + object + ")) WAIT(0)");
    };
    auto release = [](Session& s, const std::string& object) { return s.run("QSYS/DLCOBJ OBJ((" + object + "))"); };
    // The host's lock compatibility, between two jobs.
    struct Case {
        const char* held;
        const char* wanted;
        bool granted;
    };
    const Case cases[] = {
        {"*SHRRD", "*SHRUPD", true},  {"*SHRRD", "*EXCLRD", true},  {"*SHRRD", "*EXCL", false},
        {"*SHRUPD", "*SHRUPD", true}, {"*SHRUPD", "*SHRNUP", false}, {"*SHRNUP", "*SHRNUP", true},
        {"*SHRNUP", "*EXCLRD", false}, {"*EXCLRD", "*SHRRD", true},  {"*EXCLRD", "*SHRUPD", false},
        {"*EXCL", "*SHRRD", false},
    };
    // Every round must end with nothing allocated, or it would spoil the next. When *EXCL is
    // refused against a held *SHRRD, b has nothing to release, and a release would itself answer
    // CPF1005.
    for (const auto& c : cases) {
        std::string held = std::string("HLXDATA/ORDERF *FILE ") + c.held, wanted = std::string("HLXDATA/ORDERF *FILE ") + c.wanted;
        SCOPED_TRACE(held + " then " + wanted);
        ASSERT_EQ(allocate(a, held), kNoMessage);
        EXPECT_EQ(allocate(b, wanted), c.granted ? kNoMessage : Ids{"CPF1002"});
        EXPECT_EQ(release(a, held), kNoMessage);
        if (c.granted) {
            EXPECT_EQ(release(b, wanted), kNoMessage);
        }
    }

    // A job's own allocations do not conflict; each must be ended.
    const std::string exclusive = "HLXDATA/ORDERF *FILE *EXCL";
    // Allocations are counted: after two allocates and one release, one *EXCL is left and even
    // *SHRRD is refused to b. The second release frees the file and a third finds nothing to end.
    EXPECT_EQ(allocate(a, exclusive), kNoMessage);
    EXPECT_EQ(allocate(a, exclusive), kNoMessage);
    EXPECT_EQ(release(a, exclusive), kNoMessage);
    EXPECT_EQ(allocate(b, "*LIBL/ORDERF *FILE *SHRRD"), Ids{"CPF1002"});
    EXPECT_EQ(release(a, exclusive), kNoMessage);
    EXPECT_EQ(release(a, exclusive), Ids{"CPF1005"});
    EXPECT_EQ(allocate(b, exclusive), kNoMessage);
    EXPECT_EQ(release(b, exclusive), kNoMessage);

    // A member's allocation holds its file *SHRRD; file commands respect allocations.
    EXPECT_EQ(allocate(a, "HLXDATA/CUSTF *FILE *EXCL CUSTF"), kNoMessage);
    // Granted because a holds the file itself only *SHRRD. On the member a's *EXCL refuses b, and
    // *EXCL on the file fails against a's *SHRRD. b keeps this allocation to the end of the test.
    EXPECT_EQ(allocate(b, "HLXDATA/CUSTF *FILE *SHRRD"), kNoMessage);
    EXPECT_EQ(allocate(b, "HLXDATA/CUSTF *FILE *SHRRD CUSTF"), Ids{"CPF1002"});
    EXPECT_EQ(allocate(b, "HLXDATA/CUSTF *FILE *EXCL"), Ids{"CPF1002"});
    EXPECT_EQ(b.run("QSYS/DLTF FILE(HLXDATA/CUSTF)"), Ids{"CPF3202"});
    EXPECT_EQ(b.run("QSYS/CLRPFM FILE(HLXDATA/CUSTF)"), Ids{"CPF3202"});
    // The six records of the fixture are still there after the refused delete and clear.
    EXPECT_EQ(b.records("HLXDATA", "CUSTF"), 6u);

    // Several objects: all or none.
    EXPECT_EQ(b.run("QSYS/ALCOBJ OBJ((HLXDATA/ORDERF *FILE *EXCL) (HLXDATA/CUSTF *FILE *EXCL)) WAIT(0)"), Ids{"CPF1002"});
    EXPECT_EQ(allocate(a, "HLXDATA/ORDERF *FILE *SHRRD"), kNoMessage);

    // The job's end ends its allocations.
    a.client.reset();
    // Starts as an empty list, which differs from kNoMessage, so at least one attempt is made. The
    // host may notice the dropped connection a little later, hence up to 20 tries that each wait
    // for the lock.
    Ids granted;
    for (int attempt = 0; attempt < 20 && granted != kNoMessage; ++attempt)
        granted = b.run("QSYS/ALCOBJ OBJ((HLXDATA/CUSTF *FILE *EXCL CUSTF)) WAIT(1)");
    EXPECT_EQ(granted, kNoMessage);

    struct Refusal {
        const char* command;
        Ids messages;
    };
    // Whole lists are compared. A command that parses but has a bad value gives CPF9897 before
    // CPF0001, while an unclosed parenthesis gives CPF0001 alone. DLCOBJ answers once per object,
    // and its CPF1005 for ORDERF also shows that no refused ALCOBJ above it left a lock.
    const Refusal refusals[] = {
        {"ALCOBJ OBJ((HLXDATA/ORDERF *FILE *BIGLOCK))", {"CPF9897", "CPF0001"}},
        {"ALCOBJ OBJ((HLXDATA/ORDERF *PGM *EXCL))", {"CPF9897", "CPF0001"}},
        {"ALCOBJ OBJ((HLXDATA/ORDERF *FILE *EXCL)) WAIT(SOON)", {"CPF9897", "CPF0001"}},
        {"ALCOBJ", {"CPF9897", "CPF0001"}},
        {"ALCOBJ OBJ((HLXDATA/NOSUCH *FILE *EXCL))", {"CPF9812"}},
        {"ALCOBJ OBJ((NOLIB/ORDERF *FILE *EXCL))", {"CPF9810"}},
        {"ALCOBJ OBJ((HLXDATA/ORDERF *FILE *EXCL NOMBR))", {"CPF4102"}},
        {"ALCOBJ OBJ((HLXDATA/ORDERF *FILE *EXCL)", {"CPF0001"}},
        {"DLCOBJ OBJ((HLXDATA/ORDERF *FILE *EXCL) (HLXDATA/NOSUCH *FILE *EXCL))", {"CPF1005", "CPF1005"}},
    };
    for (const auto& r : refusals) EXPECT_EQ(b.run(r.command), r.messages) << r.command;
}

// The files of the run's file database, counted in the catalog others query.
std::int64_t storedFiles(const std::string& dataDir) {
    halixsim::SqliteStore store(dataDir + "/files.db");
    halixsim::Statement count(store.handle(), "SELECT count(*) FROM files");
    return count.step() ? count.integer(0) : -1;
}

// The host deletes a job's files some time after the client has gone, so this polls up to 100
// times at 50 ms, about five seconds. It returns the last count seen, so a failing test shows the
// real number.
std::int64_t storedFilesOnceSettled(const std::string& dataDir, std::int64_t expected) {
    std::int64_t files = storedFiles(dataDir);
    for (int i = 0; i < 100 && files != expected; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        files = storedFiles(dataDir);
    }
    return files;
}

TEST(DdmJobCommandsTest, QtempFilesGoWithTheirJob) {
    SimProcess sim;
    const std::string& dataDir = sim.dataDir();
    // Counted before any command runs, so the later numbers are differences and do not depend on
    // how many files the fixture has.
    const std::int64_t fixtureFiles = storedFiles(dataDir);
    // Held by pointer so that the job can be ended in the middle of the test.
    auto ddm = std::make_unique<Session>(sim);
    EXPECT_EQ(ddm->run("CRTPF FILE(QTEMP/WORK1) RCDLEN(10)"), Ids{"CPC7301"});
    EXPECT_EQ(ddm->run("DSPFFD FILE(CUSTF) OUTPUT(*OUTFILE) OUTFILE(QTEMP/HLXFF1)").front(), "CPF9861");
    auto remote = remoteCommandSession(sim.port(8475), "HLXDEMO", "DEMOPASS");
    // The same name as in the DDM job. It is created without a conflict because the remote-command
    // job has a QTEMP of its own.
    ASSERT_TRUE(remote->send(runCommandRequest("CRTPF FILE(QTEMP/WORK1) RCDLEN(10)")));
    auto reply = remote->receiveReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(replyMessages(*reply).at(0).id, "CPC7301");
    // WORK1 and HLXFF1 of the DDM job and WORK1 of the remote-command job.
    EXPECT_EQ(storedFiles(dataDir), fixtureFiles + 3);

    ddm.reset();
    // The one file left is the other job's WORK1: ending a job takes only its own QTEMP files, not
    // those of the same name elsewhere.
    EXPECT_EQ(storedFilesOnceSettled(dataDir, fixtureFiles + 1), fixtureFiles + 1);
    remote.reset();
    EXPECT_EQ(storedFilesOnceSettled(dataDir, fixtureFiles), fixtureFiles);
}

}  // namespace
}  // namespace hlx::test
