// The files of a job's QTEMP in the file database: found by their job only,
// under QTEMP, and gone when the job ends or, left by an earlier run, when
// the database is opened again.
#include <gtest/gtest.h>

#include "database_files.h"
#include "file_catalog.h"
#include "file_lookup.h"
#include "host_job.h"
#include "host_model.h"
#include "qtemp_files.h"
#include "support/sandbox.h"

namespace halixsim::db {
namespace {

FileDescription workFile(const HostJob& job) {
    FileDescription file;
    file.library = storedLibrary(job, "QTEMP");
    file.name = file.formatName = "WORK";
    file.fields = {{"WORK", field_type::kCharacter, 10, 0, 0, 10, false, 37, "", ""}};
    layOutRecord(file);
    return file;
}

TEST(QtempFilesTest, AJobsFilesAreItsOwnAndGoWithIt) {
    HostModel model(hlx::test::sandboxPath("qtemp-host.db"));
    model.loadFixture(R"({"libraries": [{"name": "QTEMP"}, {"name": "QGPL"}]})");
    HostJob first, second;
    first.number = "100001";
    second.number = "100002";
    first.userLibraries = second.userLibraries = {"QGPL", "QTEMP"};
    const std::string path = hlx::test::sandboxPath("qtemp-files.db");
    {
        FileDatabase database(path);
        database.withStore([&](SqliteStore& store) {
            for (const HostJob* job : {&first, &second}) {
                FileDescription file = workFile(*job);
                createFile(store, file, "HLXDEMO", "WORK");
            }
            FileDescription extra = workFile(first);
            extra.name = "LEFT";
            createFile(store, extra, "HLXDEMO", "LEFT");
            for (const char* library : {"QTEMP", "*LIBL"}) {
                FoundFile mine = findJobMember(store, model, first, library, "WORK", "*FIRST");
                ASSERT_TRUE(mine.file) << library;
                EXPECT_EQ(mine.file->library, "QTEMP");
                EXPECT_EQ(mine.member->name, "WORK");
            }
            EXPECT_EQ(findJobFile(store, model, second, "QTEMP", "LEFT").missing, Missing::kFile);
            EXPECT_EQ(std::string(findJobFile(store, model, second, "QTEMP", "LEFT").messageId), "CPF9812");
        });
        // The end of the second job takes its files with it, and only them.
        InstalledFileDatabase installed(database);
        { JobEnd end(model, second); }
        database.withStore([&](SqliteStore& store) {
            EXPECT_FALSE(findJobFile(store, model, second, "QTEMP", "WORK").file);
            EXPECT_TRUE(findJobFile(store, model, first, "QTEMP", "WORK").file);
        });
    }
    // The first job's files outlived their run (it never ended); the next
    // run's job of the same number must not find them.
    FileDatabase again(path);
    again.withStore([&](SqliteStore& store) {
        EXPECT_FALSE(findJobFile(store, model, first, "QTEMP", "WORK").file);
        EXPECT_FALSE(findJobFile(store, model, first, "QTEMP", "LEFT").file);
    });
}

}  // namespace
}  // namespace halixsim::db
