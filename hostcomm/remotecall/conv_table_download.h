#pragma once
// The download of a conversion table from the host's central server (TCP
// port 8470, server 0xE000) for the code page translation engine: the host
// of the last credentials used is asked for the map of the bytes 0x00-0xFF
// from the source to the target CCSID, and the map is written as the table
// file "%04x%04x.tbl" into the engine's table directory.
#include <string>

#include "hostconn/host_server_message.h"

namespace hlx::remotecall {

inline constexpr int kNoHostForDownload = 21;

// 0 when the table file was written; kNoHostForDownload when no host is
// known (logged). Failures raise: the connection error texts (no message
// box) for transport codes, WvccCommException 207 when the file cannot be
// written, DdmSmgrLogonCancel when the user cancels a prompt or the third
// sign-on is refused (logon/sign_on_retries.h).
int downloadConversionTable(int sourceCcsid, int targetCcsid);

// The table file's contents from a conversion map reply's parameter (its
// LL, CP and data): the LL as 32-bit little-endian, the code point as
// 16-bit little-endian, then the data. REQUIRES: at least 6 bytes.
std::string tableFileContents(const std::string& mapParameter);

// The map parameter (its LL, CP and data) of the central server's reply to
// the retrieve of a conversion map: WvccCommException 3 (logged) when the
// host answered with a return code, MalformedReply when the parameter runs
// past the reply or is shorter than its own LL and CP.
std::string mapParameter(const hostconn::HostServerReply& reply, int sourceCcsid, int targetCcsid);

// "%04x%04x.tbl" of the pair.
std::string tableFileName(int sourceCcsid, int targetCcsid);

}  // namespace hlx::remotecall
