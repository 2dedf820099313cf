/*
 * Searches the received DSSs in arrival order, by code point or for an error severity, and stops
 * at the first match.
 */
#include "ddm/stream/ddm_reply_list.h"

#include "ddm/objects/ddm_reply_message.h"

namespace hlx::ddm {

namespace {
constexpr U2 kErrorSeverity = 8;
}

DsItem* DdmReplyList::findCodePoint(U2 codePoint) const {
    for (const auto& dss : list_) {
        if (DsItem* hit = dss->findCodePoint(codePoint)) return hit;
    }
    return nullptr;
}

bool DdmReplyList::hasError() const {
    for (const auto& dss : list_) {
        // Children of request and object DSSs are not tested for a severity.
        if (!dss->isReply()) continue;
        for (const auto& child : dss->children()) {
            if (severityCode(*child) >= kErrorSeverity) return true;
        }
    }
    return false;
}

}  // namespace hlx::ddm
