#include "ddm/session/ddm_conversation_table.h"

#include "base/argument_checks.h"
#include "base/thread_object.h"
#include "ddm/session/ccsid_text_converter.h"

namespace hlx::ddm {

namespace {
constexpr std::size_t kBuckets = 100;
}  // namespace

DdmConversationTable::DdmConversationTable() {
    conversations_.reserve(kBuckets);
    installCcsidTextConverter();
}

DdmConversationTable::~DdmConversationTable() {
    // One at a time, each removed before it ends.
    while (!conversations_.empty()) {
        // Taken out of the map first, so a lookup made while this conversation is ending finds no
        // entry instead of a half-destroyed object.
        auto ending = std::move(conversations_.begin()->second);
        conversations_.erase(conversations_.begin());
        ending.reset();
    }
}

namespace {
bool replaceable(const DdmConversation& conversation) {
    return conversation.ended() && conversation.openFileCount() == 0 && !conversation.unitOfWorkOpen();
}
}  // namespace

DdmConversation& DdmConversationTable::conversation(const std::string& remoteLocation) {
    if (DdmConversation* existing = find(remoteLocation)) {
        if (!replaceable(*existing)) return *existing;
        discardLost(remoteLocation);
    }
    requireRemoteLocation(remoteLocation);
    auto created = std::make_unique<DdmConversation>(remoteLocation);
    return *conversations_.emplace(remoteLocation, std::move(created)).first->second;
}

DdmConversation* DdmConversationTable::find(const std::string& remoteLocation) {
    auto it = conversations_.find(remoteLocation);
    return it == conversations_.end() ? nullptr : it->second.get();
}

bool DdmConversationTable::discardLost(const std::string& remoteLocation) {
    auto it = conversations_.find(remoteLocation);
    if (it == conversations_.end() || !replaceable(*it->second)) return false;
    // Removed before it ends, so that nothing its end does reaches it again.
    auto ending = std::move(it->second);
    conversations_.erase(it);
    ending.reset();
    return true;
}

DdmConversationTable& ddmConversations() { return threadObject<DdmConversationTable>(); }

}  // namespace hlx::ddm
