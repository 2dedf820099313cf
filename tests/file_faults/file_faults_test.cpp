// The files a user owns - the logon file (saved by the run-time and rewritten
// by quilexit) and the RST alias file - under a read that fails part-way, a
// file that cannot be opened, a full disk, a symbolic link, a read-only folder
// and a read-only file system. Each writer runs in a process of its own under
// the fault shim; the file ends byte for byte unchanged, or correctly updated,
// and the writer ends in its code.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "support/log_file.h"
#include "support/run_program.h"
#include "support/sandbox.h"

namespace hlx::test {
namespace {

namespace fs = std::filesystem;

const std::string kShared = "ProgramFiles/Norvex/Shared Files";

std::string sharedPath(const std::string& name) { return sandboxPath(kShared + "/" + name); }

// Ten entries; the old-form value "dAO" stands for the password "Abc".
std::string logonFile() {
    std::string text = "// the user's own comment\n";
    for (int i = 0; i < 10; ++i)
        text += "DEFINE_USER  REMOTE_USER_NAME(ANN" + std::to_string(i) +
                ")\n             REMOTE_LOGON_PASSWORD(dAO)\n             REMOTE_LOCATION_NAME(HOST" +
                std::to_string(i) + ")\n             TEXT(Payroll)\n\n";
    return text;
}

std::string rstFile() {
    std::string text = "// the application's aliases\n";
    for (int i = 0; i < 10; ++i)
        text += "DEFINE_SERVER  SERVER_ALIAS_NAME(SRV" + std::to_string(i) +
                ")\n               REMOTE_LOCATION_NAME(HOST" + std::to_string(i) + ")\n\n";
    return text;
}

// One writer of a user's file.
struct Writer {
    const char* name;
    std::string path;                 // the file
    std::string content;              // what it holds before
    std::vector<std::string> argv;    // the program that saves it
    std::string savedMark;            // found in the content once saved
    int savedCode;
    int failedCode;                   // a save that failed or was refused
    int unreadableCode;               // a file that cannot be opened
};

std::vector<Writer> writers() {
    const std::string rst = sandboxPath("app/APP.RST");
    return {
        {"run-time logon file", sharedPath("FVDCSEC.TXT"), logonFile(),
         {buildProgram("file_save_probe"), "logon", "HOSTNEW", "NEWUSER", "pw1"}, "REMOTE_USER_NAME(NEWUSER)", 0,
         1, 1},
        {"run-time RST file", rst, rstFile(), {buildProgram("file_save_probe"), "rst", rst, "NEWSRV", "HOSTNEW"},
         "SERVER_ALIAS_NAME(NEWSRV)", 0, 1, 1},
        {"quilexit", sharedPath("FVDCSEC.TXT"), logonFile(), {buildProgram("quilexit")},
         "REMOTE_LOCATION_NAME(HOST9)", 0, 3, 1},
    };
}

// The names in `folder` that start with "." (new files of a save).
std::vector<std::string> hiddenEntries(const std::string& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.front() == '.') names.push_back(name);
    }
    return names;
}

unsigned modeOf(const std::string& path) {
    struct stat st{};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

ino_t inodeOf(const std::string& path) {
    struct stat st{};
    ::stat(path.c_str(), &st);
    return st.st_ino;
}

bool converted(const Writer& writer, const std::string& content) {
    if (std::string(writer.name) == "quilexit")
        return content.find("(dAO)") == std::string::npos && content.find(writer.savedMark) != std::string::npos;
    return content.find(writer.savedMark) != std::string::npos;
}

bool loggedText(const std::string& fragment) {
    for (const auto& line : errorLogLines())
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

struct FaultCase {
    const char* name;
    // The fault settings for a writer's file.
    std::function<std::vector<std::string>(const Writer&)> faults;
    bool saves;        // the save goes through (else the file stays as it was)
    bool unreadable;   // the file cannot be opened (the writer's unreadableCode)
    bool inPlace = false;  // saved by rewriting the file itself
};

std::string folderOf(const std::string& path) { return fs::path(path).parent_path().string(); }
std::string baseOf(const std::string& path) { return fs::path(path).filename().string(); }

TEST(FileFaults, EachWriterKeepsTheFileOrUpdatesItWhole) {
    const FaultCase cases[] = {
        {"a read that fails part-way",
         [](const Writer& w) { return std::vector<std::string>{"HLX_FAULT_READ_EIO=/" + baseOf(w.path) + ":40"}; },
         false, false},
        {"a file that cannot be opened",
         [](const Writer& w) { return std::vector<std::string>{"HLX_FAULT_DENY_OPEN=/" + baseOf(w.path) + ":0"}; },
         false, true},
        {"a full disk",
         [](const Writer& w) {
             return std::vector<std::string>{"HLX_FAULT_DISK_FULL=/." + baseOf(w.path) + ".:10"};
         },
         false, false},
        {"a read-only folder: rewritten in place",
         [](const Writer& w) { return std::vector<std::string>{"HLX_FAULT_READONLY_FOLDER=" + folderOf(w.path)}; },
         true, false, true},
        {"a read-only folder and a full disk",
         [](const Writer& w) {
             return std::vector<std::string>{"HLX_FAULT_READONLY_FOLDER=" + folderOf(w.path),
                                             "HLX_FAULT_DISK_FULL=/" + baseOf(w.path) + ":0"};
         },
         false, false},
        {"a read-only file system",
         [](const Writer& w) { return std::vector<std::string>{"HLX_FAULT_READONLY_FS=" + folderOf(w.path)}; },
         false, false},
    };
    for (const FaultCase& fault : cases) {
        for (const Writer& writer : writers()) {
            SCOPED_TRACE(std::string(writer.name) + " with " + fault.name);
            fs::remove_all(sandboxPath(kShared));
            fs::remove_all(sandboxPath("app"));
            writeFile(writer.path, writer.content);
            ::chmod(writer.path.c_str(), 0600);
            const ino_t before = inodeOf(writer.path);
            const ProgramResult run = runUnderFaultShim(writer.argv, fault.faults(writer));
            const std::string after = readFile(writer.path);
            if (fault.saves) {
                EXPECT_EQ(run.exitCode, writer.savedCode) << run.output;
                EXPECT_TRUE(converted(writer, after)) << after;
                if (fault.inPlace) {
                    EXPECT_EQ(inodeOf(writer.path), before) << "not rewritten in place";
                }
            } else {
                EXPECT_EQ(run.exitCode, fault.unreadable ? writer.unreadableCode : writer.failedCode) << run.output;
                EXPECT_EQ(after, writer.content) << "the file changed";
            }
            EXPECT_EQ(hiddenEntries(folderOf(writer.path)), std::vector<std::string>{}) << "a new file was left";
            EXPECT_EQ(modeOf(writer.path), 0600u);
        }
    }
}

TEST(FileFaults, RefusalsAreLoggedWithTheirReason) {
    const Writer logon = writers()[0];
    writeFile(logon.path, logon.content);
    EXPECT_EQ(runUnderFaultShim(logon.argv, {"HLX_FAULT_READ_EIO=/FVDCSEC.TXT:40"}).exitCode, 1);
    EXPECT_TRUE(loggedText("could not be read to its end"));
    EXPECT_TRUE(loggedText("The logon file " + logon.path + " was not saved"));

    EXPECT_EQ(runUnderFaultShim(logon.argv, {"HLX_FAULT_DISK_FULL=/.FVDCSEC.TXT.:10"}).exitCode, 1);
    EXPECT_TRUE(loggedText("The logon file " + logon.path + " could not be written (error 112)"));

    const Writer rst = writers()[1];
    writeFile(rst.path, rst.content);
    const ProgramResult refused = runUnderFaultShim(rst.argv, {"HLX_FAULT_DENY_OPEN=/APP.RST:0"});
    EXPECT_EQ(refused.output.rfind("not saved: The RST file " + rst.path + " was not saved", 0), 0u) << refused.output;
    EXPECT_TRUE(loggedText("The RST file " + rst.path + " was not saved"));
    EXPECT_EQ(readFile(rst.path), rst.content);
}

// A logon file that others may read but whose mode cannot be changed (a
// read-only mount, say) is read all the same - no one else could have
// changed it - and the failure is logged.
TEST(FileFaults, ALogonFileWhoseModeCannotBeNarrowedIsReadAndLogged) {
    const std::string path = sharedPath("FVDCSEC.TXT");
    writeFile(path, logonFile());
    ::chmod(path.c_str(), 0644);
    const ProgramResult run =
        runUnderFaultShim({buildProgram("file_save_probe"), "user", "HOST3"}, {"HLX_FAULT_DENY_CHMOD=/FVDCSEC.TXT:0"});
    EXPECT_EQ(run.output, "0 ANN3\n");
    EXPECT_EQ(modeOf(path), 0644u);
    EXPECT_TRUE(loggedText("The file " + path + " holds credentials and others can read it (mode 0644); its mode "
                           "could not be changed (error 5)."))
        << readFile(errorLogPath());
    EXPECT_EQ(readFile(path), logonFile());
}

// A file that is a symbolic link: the link's target, in its own folder, gets
// the new content and the link stays (for a relative and an absolute link).
TEST(FileFaults, SymbolicLinksAreFollowedAndKept) {
    for (const Writer& writer : writers()) {
        for (bool relative : {true, false}) {
            SCOPED_TRACE(std::string(writer.name) + (relative ? ", relative link" : ", absolute link"));
            fs::remove_all(sandboxPath(kShared));
            fs::remove_all(sandboxPath("app"));
            fs::remove_all(sandboxPath("elsewhere"));
            const std::string target = sandboxPath("elsewhere/shared-" + baseOf(writer.path));
            writeFile(target, writer.content);
            fs::create_directories(folderOf(writer.path));
            fs::create_symlink(relative ? fs::relative(target, folderOf(writer.path)) : fs::path(target), writer.path);
            const ProgramResult run = runUnderFaultShim(writer.argv, {});
            EXPECT_EQ(run.exitCode, writer.savedCode) << run.output;
            EXPECT_TRUE(fs::is_symlink(writer.path));
            EXPECT_TRUE(converted(writer, readFile(target)));
            EXPECT_EQ(hiddenEntries(folderOf(target)), std::vector<std::string>{});
            EXPECT_EQ(hiddenEntries(folderOf(writer.path)), std::vector<std::string>{});
        }
    }
}

// New files that a crash left behind are removed by the next successful save
// of the same file; other files are not touched.
TEST(FileFaults, NewFilesLeftByACrashGoWithTheNextSave) {
    for (const Writer& writer : writers()) {
        SCOPED_TRACE(writer.name);
        fs::remove_all(sandboxPath(kShared));
        fs::remove_all(sandboxPath("app"));
        writeFile(writer.path, writer.content);
        const std::string folder = folderOf(writer.path);
        const std::string stale = "." + baseOf(writer.path) + ".Ab12Cd";
        writeFile(folder + "/" + stale, "half a save");
        writeFile(folder + "/." + baseOf(writer.path) + ".note", "the user's own");
        writeFile(folder + "/.OTHER.TXT.Ab12Cd", "another file's");
        ASSERT_EQ(runUnderFaultShim(writer.argv, {}).exitCode, writer.savedCode);
        EXPECT_FALSE(fs::exists(folder + "/" + stale));
        EXPECT_TRUE(fs::exists(folder + "/." + baseOf(writer.path) + ".note"));
        EXPECT_TRUE(fs::exists(folder + "/.OTHER.TXT.Ab12Cd"));
    }
}

// The copy from the legacy folder: owner-only and whole, or nothing.
TEST(FileFaults, LegacyCopyIsOwnerOnlyAndWholeOrNothing) {
    const std::string legacy = sandboxPath("windows/NORVEXCOM/FVDCSEC.TXT");
    struct Case {
        const char* name;
        std::vector<std::string> argv;
        std::string copy;  // where the copy lands
    };
    const Case programs[] = {
        {"run-time", {buildProgram("file_save_probe"), "user", "HOST3"}, sharedPath("FVDCSEC.TXT")},
        {"quilexit", {buildProgram("quilexit")}, sharedPath("fvdcsec.txt")},
    };
    for (const Case& program : programs) {
        SCOPED_TRACE(program.name);
        fs::remove_all(sandboxPath("ProgramFiles"));
        writeFile(legacy, logonFile());
        ::chmod(legacy.c_str(), 0644);

        // A full disk: nothing is put in place, and the failure is logged.
        runUnderFaultShim(program.argv, {"HLX_FAULT_DISK_FULL=Shared Files/.:10"});
        EXPECT_EQ(hiddenEntries(sandboxPath(kShared)), std::vector<std::string>{});
        EXPECT_FALSE(fs::exists(program.copy));
        EXPECT_TRUE(loggedText("could not be copied from the legacy folder")) << readFile(errorLogPath());
        // A read of the legacy file that fails part-way: nothing either.
        runUnderFaultShim(program.argv, {"HLX_FAULT_READ_EIO=NORVEXCOM/FVDCSEC.TXT:40"});
        EXPECT_FALSE(fs::exists(program.copy));

        const ProgramResult run = runUnderFaultShim(program.argv, {});
        EXPECT_EQ(run.exitCode, 0) << run.output;
        ASSERT_TRUE(fs::exists(program.copy));
        EXPECT_EQ(modeOf(program.copy), 0600u);
        EXPECT_EQ(readFile(legacy), logonFile()) << "the legacy file is only read";
        fs::remove(errorLogPath());
    }
    // The run-time's copy is the legacy file byte for byte, and it is read.
    fs::remove_all(sandboxPath("ProgramFiles"));
    const ProgramResult run = runUnderFaultShim(programs[0].argv, {});
    EXPECT_EQ(run.output, "0 ANN3\n");
    EXPECT_EQ(readFile(sharedPath("FVDCSEC.TXT")), logonFile());
}

}  // namespace
}  // namespace hlx::test
