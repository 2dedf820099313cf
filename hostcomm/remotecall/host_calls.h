#pragma once
// The host calls of the C API: program calls, commands, the server CCSID and
// version, the redirector start. Over TCP/IP they go through the remote
// location's remote-command server connection, over SNA through its
// FVDCROCW conversation. They return the codes of the C API (hlx4wvc9.h)
// for what the host answers and for transport failures; every other failure
// raises (the exported functions map it).
#include <cstdint>
#include <string>

namespace hlx::remotecall {

// Result of a call the host reported as failed: 0x30000000 + its code (SNA),
// 0x30000008 for a message of non-zero severity (TCP/IP).
inline constexpr std::uint32_t kHostFailureBase = 0x30000000;
inline constexpr std::uint32_t kSevereMessages = 0x30000008;
// A TCP/IP program call the host did not run, without a message of non-zero
// severity: the host reported an error.
inline constexpr int kHostReportedError = 2;
inline constexpr int kTooManyParameters = 103;
inline constexpr int kTooMuchData = 104;
inline constexpr int kMostParameters = 25;
inline constexpr std::uint32_t kMostTcpData = 60000;
inline constexpr std::uint32_t kMostSnaData = 30000;

// A program call. `descriptor`: total length of the data buffer in use, the
// parameter count n, then for each parameter its offset, length and usage (1
// input, 2 output, 3 both), as little-endian 16-bit words. `data`: the
// parameters at their offsets. `area`: the message area, or null. Over
// TCP/IP the output parameters come back packed from the start of the data
// buffer and the descriptor describes them.
int runServerProgram(const std::string& program, const std::string& remoteLocation, unsigned char* descriptor,
                     unsigned char* data, unsigned char* area);

// A command; `area` may be null.
int runHostCommand(const std::string& remoteLocation, const std::string& command, unsigned char* area);

// The CCSID the host expects character data in.
int getServerCcsid(const std::string& remoteLocation, std::uint16_t& ccsid);

// The host's server version, kept for the last remote location asked.
std::uint32_t getServerVersion(const std::string& remoteLocation);

// Starts the host's redirector: CALL PGM(QSYS/QCNSKSVR) PARM('first'
// 'second'), its messages kept here (those of non-zero severity reach the
// log). Texts of more than 64 characters together, or holding a quote, are
// refused (3) before anything is sent.
int runRedirector(const std::string& remoteLocation, const std::string& first, const std::string& second);

}  // namespace hlx::remotecall
