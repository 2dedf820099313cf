// The catalogue's count of a member's records, which an open reports without
// counting: it follows writes, deletes, commits and rollbacks, also of other
// jobs, and a store of an earlier version gets its counts when it is opened.
// Expected counts are counted by hand from the steps.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "db_session.h"
#include "file_catalog.h"
#include "file_database.h"
#include "hlx/host_facts.h"
#include "open_member.h"
#include "support/sandbox.h"

namespace halixsim::db {
namespace {

namespace opt = hlx::hostfacts::option;

FileDescription countedFile() {
    FileDescription file;
    file.library = "QGPL";
    file.name = file.formatName = "COUNTED";
    file.fields = {{"TEXT", field_type::kCharacter, 4, 0, 0, 4, false, 37, "", ""}};
    layOutRecord(file);
    return file;
}

RecordImage record(char c) { return {0, Bytes(4, static_cast<std::uint8_t>(c)), noNulls(countedFile())}; }

struct Counted {
    FileDatabase database;
    FileDescription file = countedFile();
    std::int64_t member = 0;
    explicit Counted(const std::string& path) : database(path) {
        database.withStore([&](SqliteStore& store) { member = createFile(store, file, "HLXDEMO", "COUNTED"); });
    }
    // The count a new open of another job reports.
    std::uint32_t seenByAnotherJob() {
        DbSession other(database, "999999/QUSER/OTHER");
        return OpenMember(other, file, member, {true, false, false, false}, false, false).activeRecordCount();
    }
};

// Reads the record `rrn` for update and deletes it.
void removeRecord(OpenMember& open, std::uint32_t rrn) {
    ReadOptions wanted;
    wanted.positioning = opt::kRelativeRecord;
    wanted.rrn = rrn;
    wanted.lockForUpdate = true;
    ASSERT_EQ(open.read(wanted).status, RecordStatus::kOk);
    ASSERT_EQ(open.remove().status, RecordStatus::kOk);
}

TEST(RecordCountsTest, FollowWritesDeletesCommitsAndRollbacks) {
    Counted c(hlx::test::sandboxPath("counts.db"));
    DbSession job(c.database, "100001/QUSER/JOB");
    OpenIntent all{true, true, true, true};
    {
        OpenMember open(job, c.file, c.member, all, false, false);
        EXPECT_EQ(open.activeRecordCount(), 0u);
        ASSERT_EQ(open.write({record('A'), record('B'), record('C'), record('D'), record('E')}).processed, 5u);
        removeRecord(open, 2);
        removeRecord(open, 4);
        EXPECT_EQ(open.activeRecordCount(), 3u);  // A, C, E
        // A write by number onto the gap of a deleted record brings it back.
        EXPECT_EQ(open.write({record('F')}, 4).processed, 1u);
        EXPECT_EQ(open.activeRecordCount(), 4u);
        // One past a gap: the numbers between count as deleted records.
        EXPECT_EQ(open.write({record('G')}, 9).processed, 1u);
        EXPECT_EQ(open.activeRecordCount(), 5u);
    }
    EXPECT_EQ(c.seenByAnotherJob(), 5u);

    job.startCommitment(hlx::hostfacts::uow::kLockChange);
    {
        OpenMember open(job, c.file, c.member, all, false, true);
        ASSERT_EQ(open.write({record('H'), record('I')}).processed, 2u);
        removeRecord(open, 1);
        EXPECT_EQ(open.activeRecordCount(), 6u);  // the job sees its own unit of work
        EXPECT_EQ(c.seenByAnotherJob(), 5u);      // others see what is committed
        job.rollback();
        EXPECT_EQ(open.activeRecordCount(), 5u);
        ASSERT_EQ(open.write({record('J')}).processed, 1u);
        removeRecord(open, 3);
        job.commit();
    }
    EXPECT_EQ(c.seenByAnotherJob(), 5u);  // J in, C out
    job.endCommitment();
}

TEST(RecordCountsTest, StoreOfAnEarlierVersionIsCountedWhenOpened) {
    const std::string path = hlx::test::sandboxPath("earlier.db");
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    // The members table and key index as earlier versions made them.
    const char* earlier =
        "CREATE TABLE members(member_id INTEGER PRIMARY KEY, file_id INTEGER NOT NULL, name TEXT NOT NULL,"
        " text TEXT NOT NULL, source_type TEXT NOT NULL, created TEXT NOT NULL, UNIQUE(file_id, name));"
        "CREATE TABLE records(member_id INTEGER NOT NULL, rrn INTEGER NOT NULL, data BLOB NOT NULL,"
        " null_map BLOB NOT NULL, deleted INTEGER NOT NULL, sort_key BLOB, PRIMARY KEY(member_id, rrn)) WITHOUT ROWID;"
        "CREATE INDEX records_by_key ON records(member_id, sort_key, rrn);"
        "INSERT INTO members VALUES(7, 1, 'M', '', '', '2026-01-01 00:00:00');"
        "INSERT INTO records VALUES(7, 1, x'C1', x'F0', 0, NULL), (7, 2, x'C2', x'F0', 1, NULL),"
        " (7, 3, x'C3', x'F0', 0, x'01'), (7, 4, x'C4', x'F0', 0, x'02');";
    ASSERT_EQ(sqlite3_exec(db, earlier, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    FileDatabase database(path);
    database.withStore([](SqliteStore& store) {
        Statement count(store.handle(), "SELECT active_records FROM members WHERE member_id = 7");
        ASSERT_TRUE(count.step());
        EXPECT_EQ(count.integer(0), 3);
        Statement index(store.handle(), "SELECT sql FROM sqlite_master WHERE name = 'records_by_key'");
        ASSERT_TRUE(index.step());
        EXPECT_NE(index.text(0).find("WHERE sort_key IS NOT NULL"), std::string::npos);
        // The counts follow changes from then on.
        store.exec("DELETE FROM records WHERE member_id = 7 AND rrn = 1");
        Statement after(store.handle(), "SELECT active_records FROM members WHERE member_id = 7");
        ASSERT_TRUE(after.step());
        EXPECT_EQ(after.integer(0), 2);
    });
}

}  // namespace
}  // namespace halixsim::db
