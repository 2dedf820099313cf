#pragma once
// The active conversation stack: the conversations whose transport operation
// is under way, innermost on top, for code that runs inside such an operation
// and needs to know its conversation. One stack per thread: a thread sees
// only its own operations. Decoders do not read it: the layer that receives a
// reply passes what they need in their decode context.
namespace hlx {

class HostConversation;

// The conversation on top of the calling thread's stack, or null when none
// is active.
HostConversation* activeConversation();

// Number of conversations on the calling thread's stack.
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
