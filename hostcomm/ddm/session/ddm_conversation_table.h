#pragma once
// A thread's DDM conversations, one per remote location (names compare
// exactly), created and set up on first use and kept until the thread ends:
// each thread signs on with a conversation of its own, its own host job and
// unit of work, and never waits for another thread's round trips. A
// conversation whose connection was lost (the host restarted, the network
// dropped) is set up anew - connected and signed on, a new host job - by
// the next use of its location once nothing depends on the old one: no file
// open over it and no unit of work open; until then its operations keep
// failing with their codes.
#include <memory>
#include <string>
#include <unordered_map>

#include "ddm/session/ddm_conversation.h"

namespace hlx::ddm {

class DdmConversationTable {
public:
    DdmConversationTable();
    ~DdmConversationTable();

    // The conversation of `remoteLocation`, created and set up when there is
    // none; set-up failures raise and leave no entry.
    DdmConversation& conversation(const std::string& remoteLocation);
    // The conversation, or null without creating one.
    DdmConversation* find(const std::string& remoteLocation);
    // Ends and removes the location's conversation when it was lost and
    // nothing depends on it; true when it did.
    bool discardLost(const std::string& remoteLocation);

private:
    std::unordered_map<std::string, std::unique_ptr<DdmConversation>> conversations_;
};

// The calling thread's table, created on its first use (which also installs
// the conversion service as the datastream's text converter); its
// conversations are ended when the thread ends, the main thread's at process
// end (message 183 when that cannot be arranged).
DdmConversationTable& ddmConversations();

}  // namespace hlx::ddm
