#pragma once
// The active conversation stack: the conversations whose transport operation
// is under way, innermost on top. Lower layers (the DDM reply handling) learn
// which conversation a reply belongs to from its top.
namespace hlx {

class HostConversation;

// The conversation on top of the stack, or null when none is active.
HostConversation* activeConversation();

// Number of conversations on the stack.
int activeConversationDepth();

// Pushes a conversation for the lifetime of the scope and pops it on every
// exit path, exceptions included.
class ActiveConversationScope {
public:
    explicit ActiveConversationScope(HostConversation* conversation);
    ~ActiveConversationScope();
    ActiveConversationScope(const ActiveConversationScope&) = delete;
    ActiveConversationScope& operator=(const ActiveConversationScope&) = delete;
};

}  // namespace hlx
