#pragma once
// Requests to FVDCROCW and the check of its replies.
#include <memory>
#include <vector>

#include "remotecall/roc_items.h"

namespace hlx::roc {

// Request codes.
inline constexpr U4 kCcsidQuery = 0x00000400;
inline constexpr U4 kHostCommand = 0x00001301;
inline constexpr U4 kProgramCall = 0x00001403;

// envelope -> 0x0002 (correlation) -> 0x0004 (the same) holding the value
// 13, an empty 0x4002 item, the request code, the count of items and the
// items.
std::unique_ptr<RocEnvelope> rocRequest(U2 correlation, U4 requestCode, std::vector<std::unique_ptr<DsItem>> items);

// What a reply says: 0 success (no 0x4001 item), 1 when it has no 0x0003
// object or no 0x0005 object in it, else 0x30000000 | the host's return code
// with the host messages of the 0x4001 item.
struct RocReplyCheck {
    U4 result = 0;
    std::vector<hostconn::HostMessageItem> messages;
};
RocReplyCheck checkRocReply(RocEnvelope& reply);

}  // namespace hlx::roc
