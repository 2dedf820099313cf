#pragma once
// The APPC conversation of one remote location with the host program
// FVDCROCW, through which program calls, commands and the host CCSID query
// go over SNA. Creating one signs on (a user ID or password the host does
// not accept prompts again, at most three refusals in all: then
// DdmSmgrLogonCancel, see logon/sign_on_retries.h) and asks the host CCSID;
// failures raise 176 (177 when the side information cannot be set). Conversations live in the
// table of the thread that made them until the thread ends.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "remotecall/message_area.h"
#include "remotecall/roc_items.h"
#include "transport/host_conversation.h"

namespace hlx::roc {

class RocConversation : public HostConversation {
public:
    explicit RocConversation(const std::string& remoteLocation);
    ~RocConversation() override;

    const std::string& remoteLocation() const { return remoteLocation_; }

    // The host CCSID, asked once: 0 and the CCSID; after a failed query its
    // result (4 when the host rejected the user ID or password, 1 after
    // another transport failure, 3 after a malformed reply, or the host's
    // failure) with the last known CCSID (37 until a query succeeded).
    int getHostCcsid(std::uint16_t& ccsid);

    // Sends the request and receives its reply; 0 or the library's code.
    // A reply that is not what it announces (message 175) or holds an
    // unknown code point (message 178) is logged and raises.
    int exchange(const RocEnvelope& request, RocEnvelope& reply);

    // One call: the request of `requestCode` with its items, exchanged; the
    // reply's host messages go to the log and `area` (texts from the host
    // CCSID). A transport code as the host calls return it (1050-1054 as
    // they are, others 1), else the reply check's result (0 success).
    int call(U4 requestCode, std::vector<std::unique_ptr<DsItem>> items, remotecall::MessageArea& area,
             RocEnvelope& reply);

private:
    int queryHostCcsid();
    // The correlation of the next request: incremented, then used (the
    // first request of the conversation carries 1).
    U2 nextCorrelation() { return ++correlation_; }

    enum class CcsidState : std::uint8_t { kKnown = 0, kFailed = 1, kNeverAsked = 2 };

    std::string remoteLocation_;
    CcsidState ccsidState_ = CcsidState::kNeverAsked;
    std::uint16_t hostCcsid_ = 37;
    U2 correlation_ = 0;
};

// A thread's conversations, one per remote location; one whose connection
// was lost is set up anew at its next use.
class RocConversationTable {
public:
    RocConversationTable();
    RocConversation& conversation(const std::string& remoteLocation);
    void clear() { conversations_.clear(); }

private:
    std::unordered_map<std::string, std::unique_ptr<RocConversation>> conversations_;
};

// The calling thread's table, created on its first use; its conversations
// end when the thread ends (the main thread's at process end; message 183
// when that cannot be arranged).
RocConversationTable& rocConversations();

}  // namespace hlx::roc
