#pragma once
// Program calls (0x1003) and commands (0x1002) of the remote-command server,
// and their replies as the host sends them (0x8002, 0x8003 or 0x9003):
//   20 return code (2)   22 count of items (2)   24 items, each LL (4), CP (2)
// A program call that ran (return code 0) answers one item per parameter with
// output, to the end of the reply: LL = 12 + data, CP, output length (4),
// usage (2), data; the host may drop trailing zeros of the data. Any other reply carries message items;
// the fixed form (CP 0x1102) is read:
//   6 message id (7)  13 type (2)  15 severity (2)  17 file (10)
//  27 library (10)   37 replacement data length s (2)  39 text length t (2)
//  41 replacement data (s)  41 + s text (t)
// Items of another form are skipped. Texts stay in the job CCSID.
#include <cstdint>
#include <string>
#include <vector>

#include "hostconn/host_server_message.h"

namespace hlx::hostconn {

// Parameter usages of the program call request.
inline constexpr std::uint16_t kUsageInput = 1;
inline constexpr std::uint16_t kUsageOutput = 2;
inline constexpr std::uint16_t kUsageInputOutput = 3;

struct CallParameter {
    std::uint32_t maxLength = 0;
    std::uint16_t usage = kUsageInput;
    std::string data;  // sent for usages 1 and 3
};

// The program call: program and library are 10 bytes in the job CCSID,
// message option 0, one item per parameter (LL 12 + data for usages 1 and 3,
// CP 0x1103, max length, usage, data). The template length is the total
// length less 20.
HostServerRequest programCallRequest(const std::string& program, const std::string& library,
                                     const std::vector<CallParameter>& parameters);

// The run command: message option 0, the command (in the job CCSID) as
// parameter 0x1101. Template length = command length + 7.
HostServerRequest runCommandRequest(const std::string& command);

struct OutputItem {
    std::uint32_t outputLength = 0;
    std::uint16_t usage = 0;
    std::string data;  // at most outputLength bytes
};

struct HostMessageItem {
    std::string id;           // 7 bytes, job CCSID
    std::string type;         // 2 bytes, EBCDIC digits
    std::uint16_t severity = 0;
    std::string replacement;  // raw
    std::string text;         // job CCSID
};

struct RemoteCommandReply {
    std::uint16_t replyId = 0;
    std::uint16_t returnCode = 0;
    std::uint16_t count = 0;
    // The program call ran and its output parameters came back: reply
    // 0x8003 with return code 0.
    bool hasOutput = false;
    std::vector<OutputItem> outputs;
    std::vector<HostMessageItem> messages;
};

// Reads a program call or run command reply. Raises MalformedReply for items
// that run past the reply or past their own length.
RemoteCommandReply readRemoteCommandReply(const HostServerReply& reply);

}  // namespace hlx::hostconn
