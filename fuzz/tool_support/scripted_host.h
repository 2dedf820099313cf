#pragma once
// The run-time's host calls that the tool libraries make (hlx4wvc9.h), stood
// in for by a host whose answers come from the fuzz input, in turn:
//
//   the input is a sequence of replies, each a 2-byte big-endian length and
//   that many bytes; every program call (WVCC_Run_Server_Pgm) takes the next
//   one, and a call with none left fails as a connection that was reset.
//   A reply's first byte is its outcome: bits 0-1 the call's result (0 the
//   program ran, 1 it ended with the host message whose identifier follows
//   in the next 7 bytes, 2 the call failed, 3 the host did not run it); with
//   bit 2 the last output parameter does not come back. The bytes after it
//   overwrite the output parameters, in order, from the start of each (bytes
//   the reply does not reach keep what was sent); the outputs then come back
//   packed from the start of the data buffer with the descriptor rewritten,
//   as the run-time hands them over.
//
// Commands (WVCC_Run_Host_Cmd) succeed without taking a reply. The host's
// CCSID, its version and the lists of servers are set by the target.
#include <cstddef>
#include <cstdint>
#include <string>

namespace toolfuzz {

struct HostSetting {
    std::uint16_t ccsid = 37;
    std::uint32_t version = 0x00050100;  // release 5.1: DAZAR is never added
    bool reachable = true;               // false: every call fails, no reply taken
    std::string tcpServers;              // WVCC_Get_TCP_Server_List
    std::string partners;                // WVCR_getPluList
};

// Starts the script of one input; `setting` holds for its calls.
void startScript(const std::uint8_t* data, std::size_t size, const HostSetting& setting);

// The replies not taken yet.
std::size_t repliesLeft();

}  // namespace toolfuzz
