/*
 * Runs one request and its reply over a conversation, choosing the TCP or APPC calls once and
 * hiding them behind the callbacks that sendChain and receiveReply use. A reply is awaited only
 * after the whole chain was sent with return code 0.
 */
#include "ddm/stream/dss_exchange.h"

#include "ddm/stream/ddm_transfer.h"
#include "ddm/stream/ds_units.h"

namespace hlx::ddm {

int DssExchange::exchange(const DdmChain& request, DdmReplyList& reply, DecodeContext& context) {
    const bool tcp = conversation_.usesTcp();
    const DsSend send = [&](const DsItem& item) {
        const ComposedUnit unit(item);
        return tcp ? conversation_.sendTcp(unit) : conversation_.sendAppc(unit);
    };
    const DsReceive receive = [&](DsItem& item, DecodeContext& itemContext) {
        DecomposedUnit unit(item, itemContext);
        return tcp ? conversation_.receiveTcp(unit, LengthForm::kTwoByte)
                   : conversation_.receiveAppc(unit, LengthForm::kTwoByte);
    };
    if (const int rc = sendChain(request, send); rc != 0) return rc;
    // Built afresh from this chain, so an identifier that only an earlier request used is refused.
    ReplyCorrelation correlation(request);
    try {
        return receiveReply(reply, receive, context, correlation);
    } catch (...) {
        // The rest of the reply stays unread: it must never answer the next request.
        conversation_.endAbandoned();
        throw;
    }
}

}  // namespace hlx::ddm
