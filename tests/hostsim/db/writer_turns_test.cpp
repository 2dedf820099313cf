// The jobs that change the file database take their turns for its writer
// lock in the order they asked, each for at most its wait; a unit of work's
// record locks are free before the next job's turn begins.
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>
#include <vector>

#include "db_session.h"
#include "file_catalog.h"
#include "file_database.h"
#include "hlx/host_facts.h"
#include "open_member.h"
#include "support/sandbox.h"
#include "writer_queue.h"

namespace halixsim::db {
namespace {

using namespace std::chrono_literals;
namespace opt = hlx::hostfacts::option;

// Waits until `count` jobs wait in `queue`.
void untilWaiting(WriterQueue& queue, std::size_t count) {
    while (queue.waiting() < count) std::this_thread::sleep_for(1ms);
}

TEST(WriterTurnsTest, WaitersAreServedInTheOrderTheyAskedAndOneThatGivesUpLosesNothingForOthers) {
    WriterQueue queue;
    ASSERT_TRUE(queue.enter(0ms));
    EXPECT_FALSE(queue.enter(10ms));  // taken: the wait passes
    EXPECT_EQ(queue.waiting(), 0u);

    std::mutex served;
    std::vector<int> order;
    std::vector<std::thread> jobs;
    for (int job = 1; job <= 4; ++job) {
        jobs.emplace_back([&, job] {
            ASSERT_TRUE(queue.enter(60s));
            {
                std::lock_guard lock(served);
                order.push_back(job);
            }
            queue.leave();
        });
        untilWaiting(queue, static_cast<std::size_t>(job));
    }
    // One more asks with a short wait, behind the four, and gives up.
    EXPECT_FALSE(queue.enter(20ms));
    EXPECT_EQ(queue.waiting(), 4u);
    queue.leave();
    for (auto& job : jobs) job.join();
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(queue.waiting(), 0u);
    EXPECT_TRUE(queue.enter(0ms));
}

FileDescription oneCharacterFile() {
    FileDescription file;
    file.library = "QGPL";
    file.name = file.formatName = "TURNS";
    file.fields = {{"TEXT", field_type::kCharacter, 4, 0, 0, 4, false, 37, "", ""}};
    layOutRecord(file);
    return file;  // waits for no record lock
}

TEST(WriterTurnsTest, TheNumberOfARecordARollbackRemovedIsUnlockedForTheJobServedNext) {
    FileDatabase database(hlx::test::sandboxPath("turns.db"));
    FileDescription file = oneCharacterFile();
    std::int64_t member = 0;
    database.withStore([&](SqliteStore& store) { member = createFile(store, file, "HLXDEMO", "TURNS"); });
    const OpenIntent all{true, true, true, true};
    const RecordImage record{0, Bytes(4, 0xC1), noNulls(file)};

    DbSession first(database, "100001/QUSER/FIRST");
    first.startCommitment(hlx::hostfacts::uow::kLockChange);
    OpenMember firstOpen(first, file, member, all, false, true);
    ASSERT_EQ(firstOpen.write({record}).rrn, 1u);  // record 1 locked until the unit of work ends

    RecordResult written, locked;
    std::thread next([&] {
        DbSession second(database, "100002/QUSER/SECOND");
        second.startCommitment(hlx::hostfacts::uow::kLockChange);
        OpenMember open(second, file, member, all, false, true);
        written = open.write({record});  // waits for the first job's turn to end
        ReadOptions wanted;
        wanted.positioning = opt::kRelativeRecord;
        wanted.rrn = written.rrn;
        wanted.lockForUpdate = true;
        locked = open.read(wanted);
        second.commit();
    });
    untilWaiting(database.writers(), 1);
    first.rollback();
    next.join();
    EXPECT_EQ(written.status, RecordStatus::kOk);
    EXPECT_EQ(written.rrn, 1u);  // the number the rollback removed
    EXPECT_EQ(locked.status, RecordStatus::kOk) << locked.holder;
}

}  // namespace
}  // namespace halixsim::db
