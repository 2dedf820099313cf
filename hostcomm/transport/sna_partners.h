#pragma once
// The SNA partner search: once per process (a thread that asks meanwhile
// waits for the first one's result), asks the SNA node's operations
// library for the configured partner systems (starting the node with
// "csstart" while it reports "not active", three attempts at most), or the
// router when the node library is absent. Every partner found is registered
// as SNA in the network type table; the result is the names separated by one
// blank. Never raises: the caller always gets a list, possibly empty.
#include <string>

namespace hlx {

// The libraries and program the search uses. Tests point them elsewhere to
// reach the branches of a workstation without them.
struct SnaSoftwareNames {
    std::string nodeOperations = "NODEOP32.DLL";
    std::string router = "RTRAPPC.DLL";
    std::string nodeStartProgram = "csstart";
};
SnaSoftwareNames& snaSoftwareNames();

// The partner list; with `showMessage` a failed node query shows message box
// 5702 (caption 5653) of HLX4LOG9.
std::string findSnaPartners(bool showMessage);

}  // namespace hlx
