// The record file API from several threads at once against halixsim: each
// thread signs on with conversations of its own (its own host job, record
// locks and unit of work), its files and commitment definition are its own,
// and a UFCB is used by the thread that opened it alone.
#include <barrier>
#include <chrono>
#include <map>
#include <set>
#include <thread>

#include "host_requests.h"
#include "record_file_fixture.h"

namespace hlx::test {
namespace {

constexpr int kThreads = 8;
constexpr int kIterations = 200;
constexpr int kKeysPerThread = 1000;
constexpr int kFirstKey = 300000;

// One thread's work: its remote location (the same simulator under a name
// of its own, signed on as HLXDEMO or HLXTEST), its keys and what it found
// wrong, checked by the main thread afterwards.
struct Worker {
    int index = 0;
    std::string location;
    std::string rstFile;
    std::set<int> committed;  // the keys it committed
    std::vector<std::string> problems;

    int firstKey() const { return kFirstKey + index * kKeysPerThread; }
    int lockKey() const { return firstKey() + kKeysPerThread - 1; }
    // Notes a result other than the one expected.
    bool expect(int rc, int expected, const std::string& what) {
        if (rc != expected)
            problems.push_back(location + ": " + what + " returned " + std::to_string(rc) + ", not " +
                               std::to_string(expected));
        return rc == expected;
    }
};

class ThreadedRecordFileTest : public RecordFileTest {
protected:
    // Every worker's location, user and RST file with its commitment
    // definition (lock level *CHG).
    std::vector<Worker> workers() {
        std::vector<HostEntry> hosts{{kTcpHost, host->offset(), false}};
        std::vector<Worker> list(kThreads);
        for (int t = 0; t < kThreads; ++t) {
            Worker& w = list[static_cast<std::size_t>(t)];
            w.index = t;
            w.location = "HALIXT" + std::to_string(t);
            w.rstFile = sandboxPath(w.location + ".RST");
            hosts.push_back({w.location, host->offset(), false});
            writeFile(w.rstFile, "DEFINE_SERVER SERVER_ALIAS_NAME(MAIN) REMOTE_LOCATION_NAME(" + w.location +
                                     ") NETWORK_PROTOCOL(*TCP)\n"
                                     "DEFINE_COMMITMENT_CONTROL SERVER_ALIAS_NAME(MAIN) LOCK_LEVEL(*CHG)\n");
        }
        enterHosts(hosts);
        for (const Worker& w : list) {
            WVCC_Set_Network_Type(w.location.c_str(), "*TCP");
            if (w.index % 2 == 0)
                logon(w.location.c_str(), "HLXDEMO", "DEMOPASS");
            else
                logon(w.location.c_str(), "HLXTEST", "TESTPASS");
        }
        return list;
    }

    static int put(Ufcb& file, const demo::Customer& customer) {
        const Bytes slot = demo::customerSlot(customer, kIncrement);
        std::memcpy(file.get()->output, slot.data(), slot.size());
        return WVCR_Put(file.get(), nullptr, 0);
    }

    static int update(Ufcb& file, const demo::Customer& customer) {
        const Bytes slot = demo::customerSlot(customer, kIncrement);
        std::memcpy(file.get()->input, slot.data(), slot.size());
        unsigned char options[4];
        hlxOptions(options, HLX_POS_SAME, HLX_LOCK_UPDATE, HLX_OP_UPDATE);
        return WVCR_Upd(file.get(), options);
    }

    static int release(Ufcb& file) {
        unsigned char options[4];
        hlxOptions(options, HLX_POS_SAME, HLX_LOCK_NONE, 0x00);
        return WVCR_Rlsrcd(file.get(), options);
    }

    static std::string nameOf(const Worker& w, const char* step, int iteration) {
        return "T" + std::to_string(w.index) + " " + step + std::to_string(iteration);
    }

    // Each worker holds the lock of its own lock record while the next one
    // asks for it through a second open (a read of the first would release
    // its own lock): another job's lock is refused (the file waits for none),
    // a read without lock is served.
    static void lockRound(Worker& w, const Worker& next, std::barrier<>& sync) {
        Ufcb file(customerFile(HLX_OPEN_ALL, 0, 1, HLX_COMMIT_DEFINITION));
        Ufcb probe(customerFile(HLX_OPEN_ALL, 0, 1, HLX_COMMIT_DEFINITION));
        const bool opened = w.expect(file.open(w.location.c_str()), 0, "open for the lock round") &&
                            w.expect(probe.open(w.location.c_str()), 0, "second open for the lock round");
        if (!opened) w.problems.push_back(w.location + ": no lock round without its files");
        for (int step = 0; !opened && step < 3; ++step) sync.arrive_and_wait();
        if (!opened) return;
        w.expect(put(file, newCustomer(w.lockKey(), "Lock " + w.location)), 0, "put of the lock record");
        w.expect(WVCR_Comit(), 0, "commit of the lock record");
        w.committed.insert(w.lockKey());
        sync.arrive_and_wait();
        w.expect(getByKey(file, w.lockKey(), HLX_LOCK_UPDATE), 0, "read for update of its lock record");
        sync.arrive_and_wait();
        w.expect(getByKey(probe, next.lockKey(), HLX_LOCK_UPDATE), WVCR_FILE_HOST_ERROR,
                 "read for update of another thread's locked record");
        if (w.expect(getByKey(probe, next.lockKey()), 0, "read of another thread's locked record") &&
            probe.customer().number != next.lockKey())
            w.problems.push_back(w.location + ": read record " + std::to_string(probe.customer().number));
        sync.arrive_and_wait();
        w.expect(release(file), 0, "release of its lock record");
        w.expect(probe.close(), 0, "close of the second open");
        w.expect(file.close(), 0, "close after the lock round");
    }

    // One round: a file opened under the thread's commitment definition, two
    // records written, one read back by key and updated, the other deleted;
    // committed on even rounds, rolled back on odd ones; a host program
    // called and a field converted.
    static void workRound(Worker& w, int i) {
        const int first = w.firstKey() + 2 * i, second = first + 1;
        Ufcb file(customerFile(HLX_OPEN_ALL, 0, 1, HLX_COMMIT_DEFINITION));
        if (!w.expect(file.open(w.location.c_str()), 0, "open")) return;
        w.expect(put(file, newCustomer(first, nameOf(w, "N", i))), 0, "put");
        w.expect(put(file, newCustomer(second, nameOf(w, "N", i))), 0, "put");
        if (w.expect(getByKey(file, first, HLX_LOCK_UPDATE), 0, "read for update") &&
            file.customer().name != nameOf(w, "N", i))
            w.problems.push_back(w.location + ": read back " + file.customer().name);
        w.expect(update(file, newCustomer(first, nameOf(w, "U", i))), 0, "update");
        w.expect(getByKey(file, second, HLX_LOCK_UPDATE), 0, "read for delete");
        w.expect(WVCR_Del(file.get()), 0, "delete");
        if (i % 2 == 0) {
            if (w.expect(WVCR_Comit(), 0, "commit")) w.committed.insert(first);
        } else {
            w.expect(WVCR_Rollback(), 0, "rollback");
        }
        w.expect(file.close(), 0, "close");

        const std::string text = "T" + std::to_string(w.index) + "I" + std::to_string(i);
        ProgramCall call;
        call.add(WVCC_USAGE_INPUT, text).add(WVCC_USAGE_OUTPUT, std::string(text.size() + 2, '?'));
        if (w.expect(call.run("QGPL/ECHOPGM", w.location.c_str()), 0, "program call") &&
            call.parameter(0) != text + "\x40\x40")
            w.problems.push_back(w.location + ": the program echoed " + call.parameter(0));

        std::string field = nameOf(w, "F", i);
        field.resize(20, ' ');
        const Bytes expected = cp37(nameOf(w, "F", i), 20);
        w.expect(WVCR_Convert_BPString_To_Ccsid(field.data(), static_cast<int>(field.size()), 37), 0, "conversion");
        if (Bytes(field.begin(), field.end()) != expected) w.problems.push_back(w.location + ": converted wrong");
    }

    // The customers of the file by number, with their names.
    std::map<int, std::string> customers() {
        Ufcb reader(customerFile(HLX_OPEN_READ_ONLY, 20, 1));
        EXPECT_EQ(reader.open(kTcpHost), 0);
        std::map<int, std::string> all;
        for (int rc = get(reader, HLX_POS_FIRST); rc == 0 && reader.count() > 0; rc = get(reader, HLX_POS_NEXT))
            for (unsigned i = 0; i < reader.count(); ++i) all[reader.customer(i).number] = reader.customer(i).name;
        EXPECT_EQ(reader.close(), 0);
        return all;
    }
};

TEST_F(ThreadedRecordFileTest, EachThreadWorksOverItsOwnConversationsLocksAndUnitsOfWork) {
    startHost({"--no-sync"});
    std::vector<Worker> list = workers();
    std::barrier<> sync(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            Worker& w = list[static_cast<std::size_t>(t)];
            if (!w.expect(WVCR_Start_Commitment_Control(w.rstFile.c_str()), 0, "start of commitment control"))
                w.problems.push_back(w.location + ": went on without its commitment definition");
            lockRound(w, list[static_cast<std::size_t>((t + 1) % kThreads)], sync);
            for (int i = 0; i < kIterations && w.problems.empty(); ++i) workRound(w, i);
        });
    for (auto& thread : threads) thread.join();
    for (const Worker& w : list)
        for (const std::string& problem : w.problems) ADD_FAILURE() << problem;

    // What each thread committed is in the file, with its update; nothing it
    // rolled back, nothing it deleted.
    const std::map<int, std::string> all = customers();
    for (const Worker& w : list) {
        std::set<int> found;
        for (auto it = all.lower_bound(w.firstKey()); it != all.end() && it->first <= w.lockKey(); ++it)
            found.insert(it->first);
        EXPECT_EQ(found, w.committed) << w.location;
        for (int i = 0; i < kIterations; i += 2) {
            const auto it = all.find(w.firstKey() + 2 * i);
            if (it != all.end()) {
                EXPECT_EQ(it->second, nameOf(w, "U", i)) << w.location;
            }
        }
    }
    // Every thread signed on over a DDM conversation of its own; the main
    // thread once more for the last read.
    EXPECT_EQ(hostLogCount("security check (mechanism 6) for user HLXDEMO"), kThreads / 2 + 1);
    EXPECT_EQ(hostLogCount("security check (mechanism 6) for user HLXTEST"), kThreads / 2);
}

// A UFCB handed to another thread: its operations there, a close and an open
// included, return WVCR_FILE_OTHER_THREAD without a word to the host, and
// the file stays open to the thread that opened it.
TEST_F(ThreadedRecordFileTest, AUfcbServesOnlyTheThreadThatOpenedIt) {
    startHost();
    Ufcb file(customerFile(HLX_OPEN_READ_ONLY, 0, 1));
    ASSERT_EQ(file.open(kTcpHost), 0);
    int read = -1, closed = -1, opened = -1;
    std::thread([&] {
        read = getByKey(file, 1001);
        closed = file.close();
        opened = file.open(kTcpHost);
    }).join();
    EXPECT_EQ(read, WVCR_FILE_OTHER_THREAD);
    EXPECT_EQ(closed, WVCR_FILE_OTHER_THREAD);
    EXPECT_EQ(opened, WVCR_FILE_OTHER_THREAD);
    ASSERT_EQ(getByKey(file, 1004), 0);
    EXPECT_EQ(file.customer().number, 1004);
    EXPECT_EQ(file.close(), 0);
    int afterClose = -1;
    std::thread([&] { afterClose = file.close(); }).join();
    EXPECT_EQ(afterClose, WVCR_FILE_NOT_OPEN);
    // Only the main thread signed on and opened the file.
    EXPECT_EQ(hostLogCount("security check (mechanism 6) for user HLXDEMO"), 1);
    EXPECT_EQ(hostLogCount("open HLXDATA/CUSTF"), 1);
}

// A thread that ends with a record locked and its file open: its
// conversation ends with it, and so its host job, which frees the lock.
TEST_F(ThreadedRecordFileTest, AThreadsConversationsEndWithTheThread) {
    startHost();
    int locked = -1;
    std::thread([&] {
        Ufcb locker(customerFile(HLX_OPEN_ALL, 0, 1));
        if (locker.open(kTcpHost) == 0) locked = getByKey(locker, 1003, HLX_LOCK_UPDATE);
    }).join();
    ASSERT_EQ(locked, 0);
    Ufcb file(customerFile(HLX_OPEN_ALL, 0, 1));
    ASSERT_EQ(file.open(kTcpHost), 0);
    // The host notices the end of the thread's connection on its own time.
    int rc = getByKey(file, 1003, HLX_LOCK_UPDATE);
    for (int wait = 0; rc != 0 && wait < 500; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        rc = getByKey(file, 1003, HLX_LOCK_UPDATE);
    }
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(file.customer().number, 1003);
    EXPECT_EQ(file.close(), 0);
    EXPECT_EQ(hostLogCount("security check (mechanism 6) for user HLXDEMO"), 2);
}

}  // namespace
}  // namespace hlx::test
