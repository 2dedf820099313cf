/*
 * Derives the waits from environment variables and keeps the node's state in a small text file.
 * Nothing is cached, so a change to the file shows at the next call. startNode writes the file
 * that readNodeState reads, both through nodeStatePath.
 */
#include "standin_settings.h"

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace hlx::standin {

namespace {

std::string envOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return value && *value ? std::string(value) : fallback;
}

// The positive number of milliseconds in $name (at most a day), or 0.
int positiveMs(const char* name) {
    const char* text = std::getenv(name);
    if (!text || !*text) return 0;
    char* end = nullptr;
    // strtol reports overflow only through errno, so it is cleared first. Trailing text such as
    // "500ms" also yields 0, the same as unset.
    errno = 0;
    const long value = std::strtol(text, &end, 10);
    constexpr long kDayMs = 86400000;
    return errno == 0 && end && *end == '\0' && value > 0 && value <= kDayMs ? static_cast<int>(value) : 0;
}

// The cap can only shorten: with 600000 asked for, 5000 gives 5000 and 700000 leaves 600000.
int loweredWaitMs(int wait) {
    const int cap = positiveMs("HLX_CONV_TIMEOUT_MS");
    return cap > 0 && cap < wait ? cap : wait;
}

}  // namespace

int effectiveWaitMs(int requestedMs) {
    if (const int set = positiveMs("HLX_RECEIVE_TIMEOUT_MS"); set > 0) return set;
    return loweredWaitMs(requestedMs > 0 ? requestedMs : kReceiveWaitMs);
}

int connectWaitMs() {
    if (const int set = positiveMs("HLX_CONNECT_TIMEOUT_MS"); set > 0) return set;
    return loweredWaitMs(kConnectWaitMs);
}

std::string nodeStatePath() {
    std::string dir = envOr("HLX_SNA_NODE_DIR", "");
    if (dir.empty()) {
        std::string data = envOr("XDG_DATA_HOME", "");
        if (data.empty()) data = envOr("HOME", "/tmp") + "/.local/share";
        dir = data + "/hlx/sna";
    }
    return dir + "/node.state";
}

NodeState readNodeState() {
    std::ifstream in(nodeStatePath());
    std::string word;
    in >> word;
    NodeState state;
    if (word == "active") {
        state.kind = NodeState::kActive;
    } else if (word == "unstartable") {
        state.kind = NodeState::kUnstartable;
    } else if (word == "error") {
        int code = 0;
        // Without a readable number after "error" the state stays inactive.
        if (in >> code) {
            state.kind = NodeState::kError;
            state.errorCode = code;
        }
    }
    return state;
}

bool nodeIsActive() { return readNodeState().kind == NodeState::kActive; }

bool startNode() {
    const std::filesystem::path path = nodeStatePath();
    std::error_code ec;
    // A failure here is not checked at once; it surfaces when the run line cannot be flushed.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream runs(path.parent_path() / "csstart.runs", std::ios::app);
    runs << "started\n";
    if (!runs.flush()) return false;
    // The run is already recorded, and the file keeps its "unstartable". Other states, "error N"
    // included, are overwritten with "active".
    if (readNodeState().kind == NodeState::kUnstartable) return true;
    std::ofstream out(path, std::ios::trunc);
    out << "active\n";
    return static_cast<bool>(out.flush());
}

}  // namespace hlx::standin
