#include "support/sandbox.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace hlx::test {

namespace fs = std::filesystem;

namespace {
// Held inside the function, so it is constructed on first use, whatever the order in which other
// static objects are initialised. It is empty until setUpSandbox has run.
std::string& root() {
    static std::string dir;
    return dir;
}
}  // namespace

const std::string& sandboxDir() { return root(); }

std::string sandboxPath(const std::string& relative) { return root() + "/" + relative; }

void writeFile(const std::string& path, const std::string& content) {
    fs::path p(path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    // Binary mode leaves line endings as given, and old content is dropped.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) throw std::runtime_error("cannot write " + path);
}

// A file that cannot be opened reads as an empty string; errorLogLines relies on this when there
// is no log.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void setUpSandbox() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/hlxtest.XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (!::mkdtemp(name.data())) throw std::runtime_error("cannot create the test sandbox");
    root() = name.data();
    // Files the tests write get the same modes whatever the developer's
    // umask: a logon file others may write would not be read.
    ::umask(022);
    fs::create_directories(sandboxPath("home"));
    fs::create_directories(sandboxPath("ProgramFiles"));
    fs::create_directories(sandboxPath("windows"));
    fs::create_directories(sandboxPath("c"));
    fs::create_directories(sandboxPath("work"));
    ::setenv("HOME", sandboxPath("home").c_str(), 1);
    ::setenv("XDG_DATA_HOME", sandboxPath("home/.local/share").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", sandboxPath("home/.config").c_str(), 1);
    ::setenv("ProgramFiles", sandboxPath("ProgramFiles").c_str(), 1);
    ::setenv("HLX_PROFILE", sandboxPath("profile.ini").c_str(), 1);
    ::setenv("windir", sandboxPath("windows").c_str(), 1);
    ::setenv("SystemDrive", sandboxPath("c").c_str(), 1);
    ::setenv("HLX_HOSTS", sandboxPath("hosts").c_str(), 1);
    // Logon prompts never wait on the developer's terminal; tests answer them
    // through a responder.
    ::setenv("HLX_PROMPT_TERMINAL", "0", 1);
    for (const char* var : {"QUILDIR", "MERCDIR", "CODECACHEDIR", "HLX_ANSI_CODEPAGE", "HLX_MSGDIR",
                            "HLX_PROMPT_RESPONDER", "HLX_CONNECT_TIMEOUT_MS", "HLX_RECEIVE_TIMEOUT_MS", "HLX_TLS_CA",
                            "HLX_TRACE", "HLX_TRACE_FILE"})
        ::unsetenv(var);
    // The locale of the machine the tests run on is not theirs: hlx takes
    // the workstation code page from it (a UTF-8 locale is 1208). A test
    // that wants one sets it.
    for (const char* var : {"LC_ALL", "LC_CTYPE", "LANG", "LANGUAGE"}) ::unsetenv(var);
}

void tearDownSandbox() {
    // An empty root means that set-up never finished, so there is nothing to remove. The error
    // code overload keeps a failed removal from throwing.
    if (root().empty() || std::getenv("HLX_KEEP_SANDBOX")) return;
    std::error_code ec;
    fs::remove_all(root(), ec);
}

}  // namespace hlx::test
