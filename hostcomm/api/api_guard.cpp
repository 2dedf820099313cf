/*
 * Turns a caught exception into the return code of an exported function. codeForException walks
 * the policy's rules, and communication rules send the exception's identifier through
 * commExceptionCode, which folds conversation failures into one code.
 */
#include "api/api_guard.h"

#include "base/message_numbers.h"
#include "transport/host_conversation.h"

namespace hlx::api {

namespace {
// A host server that could not be started for want of a buffer.
constexpr int kStartServerNoBuffer = 22;
}  // namespace

int commExceptionCode(int errorId) {
    switch (errorId) {
        case HostConversation::kNoBuffer:
        case kStartServerNoBuffer:
        case msg::kDdmConversationFailed:
        case msg::kExchangeAttributesFailed:
        case msg::kRocConversationFailed:
        case msg::kRocSideInfoFailed:
        case msg::kLibraryNotLoaded:
        case msg::kSecurityManagerLevel:
        case msg::kSecurityCheckFailed:
        case msg::kAccessSecurityFailed:
            return kCommunicationFailure;
        default:
            return errorId;
    }
}

CatchRule catchesCommException() {
    CatchRule rule = catches<WvccCommException>(0);
    // With this flag set, codeForException ignores the rule's code of 0.
    rule.mapCommId = true;
    return rule;
}

int codeForException(const WvccException& e, const GuardPolicy& policy) {
    for (const auto& rule : policy.rules) {
        // The first match wins, so a derived class must be listed before its base. Matched
        // exceptions are not logged here.
        if (rule.matches(e)) return rule.mapCommId ? commExceptionCode(e.errorId()) : rule.code;
    }
    diag::errorLog().logException(e);
    return policy.otherException;
}

}  // namespace hlx::api
