#pragma once
// Host messages of a reply delivered to the caller: converted from the host
// CCSID to the workstation code page, written to the error log and appended
// to the caller's message area.
#include <cstdint>
#include <vector>

#include "hostconn/remote_command_datastream.h"
#include "remotecall/message_area.h"

namespace hlx::remotecall {

// The remote-command server's messages (program calls and commands): every
// message of non-zero severity is logged ("CPF9898 text"); with an area
// given, an empty list clears it and the messages are appended whole while
// they fit. True when a message of non-zero severity came.
bool deliverServerMessages(MessageArea& area, const std::vector<hostconn::HostMessageItem>& messages,
                           std::uint16_t ccsid);

// FVDCROCW's messages: every message is logged ("CPF9898  text"; message 179
// when its text cannot be converted) and appended to the area when one is
// given, the last cut at the area's end.
void deliverRocMessages(MessageArea& area, const std::vector<hostconn::HostMessageItem>& messages,
                        std::uint16_t ccsid);

}  // namespace hlx::remotecall
