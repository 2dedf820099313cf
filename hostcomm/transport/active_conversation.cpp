/*
 * Keeps a per-thread stack of conversation pointers that scope objects push and pop, so an
 * operation nested in another sees its own conversation on top and the outer one is back when it
 * ends.
 */
#include "transport/active_conversation.h"

#include <vector>

#include "base/thread_object.h"

namespace hlx {

namespace {
struct ActiveStack {
    std::vector<HostConversation*> conversations;
};
std::vector<HostConversation*>& stack() { return threadObject<ActiveStack>().conversations; }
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
