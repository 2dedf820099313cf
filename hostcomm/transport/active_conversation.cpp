/*
 * Holds one process-wide stack of conversations: scopes push on construction and pop on
 * destruction, so nested scopes have to end in reverse order.
 */
#include "transport/active_conversation.h"

#include <vector>

namespace hlx {

namespace {
std::vector<HostConversation*>& stack() {
    // Allocated once and not deleted, so a scope ending during static destruction still finds it.
    static auto* conversations = new std::vector<HostConversation*>();
    return *conversations;
}
}  // namespace

HostConversation* activeConversation() { return stack().empty() ? nullptr : stack().back(); }

int activeConversationDepth() { return static_cast<int>(stack().size()); }

ActiveConversationScope::ActiveConversationScope(HostConversation* conversation) {
    stack().push_back(conversation);
}

ActiveConversationScope::~ActiveConversationScope() {
    if (!stack().empty()) stack().pop_back();
}

}  // namespace hlx
