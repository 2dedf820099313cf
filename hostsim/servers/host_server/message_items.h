#pragma once
// Host messages as the remote-command server returns them (replies 0x8002
// and 0x8003) and the sign-on server reports errors (item 0x112B), in the
// three item layouts a message option asks for:
//   fixed    0x1102  id, type, severity, file, library, then replacement data and text
//   CCSID    0x1106  text and data CCSIDs, severity, then (length, value) of
//                    type, id, file, library, text, replacement data, help
//   extended 0x1107  26 (length, value) pairs: severity, id, type, key, file,
//                    libraries, sending job and program, date and time sent, …
// Texts are in the job CCSID, which also fills the CCSID fields.
#include <cstdint>
#include <optional>
#include <vector>

#include "byte_codec.h"
#include "host_message.h"

namespace halixsim {

enum class MessageLayout { kFixed, kCcsid, kExtended };

struct MessageSelection {
    bool none = false;   // option 1: no messages
    bool all = false;    // otherwise all of them, or the last ten
    MessageLayout layout = MessageLayout::kFixed;
};

// What a message option byte asks for: 0 up to ten, 1 none, 2 all (fixed
// form); 3 up to ten, 4 all (CCSID form); 5 up to ten, 6 all (extended
// form). Nothing for other values.
std::optional<MessageSelection> messageSelection(std::uint8_t option);

// The messages a selection returns: none, all, or the last ten (so that the
// escape message that ended a request, which comes last, is always among them).
std::vector<HostMessage> selectMessages(const std::vector<HostMessage>& messages, MessageSelection selection);

// Writes the 2-byte count and one item per message. `firstKey`: the message
// key of the first message (extended form), counted up from there.
void writeMessageList(ByteWriter& writer, const std::vector<HostMessage>& messages, MessageLayout layout,
                      std::uint16_t ccsid, std::uint32_t firstKey);
// One item, LL and code point included.
void writeMessageItem(ByteWriter& writer, const HostMessage& message, MessageLayout layout, std::uint16_t ccsid,
                      std::uint32_t key);
// The body of a CCSID-form item without its LL and code point (the sign-on
// server's 0x112B items carry it under their own code point).
Bytes ccsidMessageBody(const HostMessage& message, std::uint16_t ccsid);

}  // namespace halixsim
