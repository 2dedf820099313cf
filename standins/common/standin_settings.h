#pragma once
// Settings the stand-ins share: the waits of the conversation stand-ins and
// the SNA node state file.
#include <string>

namespace hlx::standin {

// Default connect wait of both conversation stand-ins.
inline constexpr int kConnectWaitMs = 30000;
// Default receive wait (the APPC maximum wait the run-time sets).
inline constexpr int kReceiveWaitMs = 600000;

// A receive wait: $HLX_RECEIVE_TIMEOUT_MS when that is a positive number of
// milliseconds; else `requestedMs` lowered to $HLX_CONV_TIMEOUT_MS when that
// is a smaller positive number. A requested value <= 0 means the default
// receive wait.
int effectiveWaitMs(int requestedMs);

// The connect wait: $HLX_CONNECT_TIMEOUT_MS when that is a positive number
// of milliseconds; else kConnectWaitMs lowered as effectiveWaitMs lowers.
int connectWaitMs();

// The SNA node state file: $HLX_SNA_NODE_DIR/node.state, else
// ${XDG_DATA_HOME:-$HOME/.local/share}/hlx/sna/node.state.
std::string nodeStatePath();

// What the node state file says. Its first word: "active" (csstart has
// run); "unstartable" (csstart runs but the node stays inactive); "error N"
// (the node's operations answer return code N); anything else or no file:
// not active.
struct NodeState {
    enum Kind { kInactive, kActive, kUnstartable, kError } kind = kInactive;
    int errorCode = 0;
};
NodeState readNodeState();
bool nodeIsActive();

// csstart: appends one line to "csstart.runs" next to the state file and
// writes "active" unless the node is unstartable. False when it cannot.
bool startNode();

}  // namespace hlx::standin
