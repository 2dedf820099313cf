#pragma once
// The DSS traffic of one DDM conversation over its host conversation: the
// conversation's own correlation counter, and the exchange of a request chain
// for its reply. The conversation that owns this (the DDM conversation of a
// remote location) builds its request chains from correlation().
//
// Every reply DSS must answer a request of the chain (ReplyCorrelation). A
// receive that is abandoned - a transport failure or the reply deadline, a
// malformed reply, a reply to another request - ends the host conversation,
// so that the rest of that reply can never be read as the answer to a later
// request; later exchanges return the conversation's ended code (message 708).
#include "ddm/stream/ddm_chain.h"
#include "ddm/stream/ddm_reply_list.h"
#include "ddm/stream/dss_correlation.h"
#include "transport/host_conversation.h"

namespace hlx::ddm {

class DssExchange {
public:
    // `conversation` (borrowed) is opened by the caller.
    explicit DssExchange(HostConversation& conversation) : conversation_(conversation) {}

    // The counter the conversation's request chains are numbered from.
    DssCorrelation& correlation() { return correlation_; }

    // Sends `request` (ddm_transfer.h) and receives its reply DSSs into
    // `reply`, decoded with `context`. 0, or the transport's return code;
    // raises DdmMalformedObject (175) or DdmReplyNotCorrelated (707), the
    // conversation ended either way.
    int exchange(const DdmChain& request, DdmReplyList& reply, DecodeContext& context);

private:
    HostConversation& conversation_;
    DssCorrelation correlation_;
};

}  // namespace hlx::ddm
