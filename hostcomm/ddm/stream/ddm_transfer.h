#pragma once
// Sending a request chain and receiving its reply DSSs through a conversation.
// The conversation is reached through two callbacks so that this layer needs
// no transport of its own:
//   send(object)    composes `object` (at most 0x7FFF bytes) into the send
//                   buffer and writes it in one write; 0 or the transport's
//                   return code.
//   receive(object, context)
//                   has `object` decompose itself, with `context`, from the
//                   next bytes of the reply (reading first when nothing is
//                   pending; a DSS or segment is complete when its 2-byte LL,
//                   less the high bit, is satisfied); 0 or the transport's
//                   return code.
#include <functional>
#include <vector>

#include "base/exceptions.h"
#include "ddm/stream/ddm_chain.h"
#include "ddm/stream/ddm_reply_list.h"

namespace hlx::ddm {

using DsSend = std::function<int(const DsItem&)>;
using DsReceive = std::function<int(DsItem&, DecodeContext&)>;

// The correlation identifiers the replies to a request chain may carry: those
// of the chain's DSSs, in order. Every reply DSS answers the request the one
// before it answered, or a later one.
class ReplyCorrelation {
public:
    explicit ReplyCorrelation(const DdmChain& request);
    // The identifiers of the requests, in order.
    explicit ReplyCorrelation(std::vector<U2> requests) : requests_(std::move(requests)) {}
    // True when a reply DSS carrying `correlation` answers the current
    // request or a later one (which then becomes the current one).
    bool accepts(U2 correlation);
    // The identifier of the current request.
    U2 expected() const { return requests_.empty() ? 0 : requests_[current_]; }

private:
    std::vector<U2> requests_;
    std::size_t current_ = 0;
};

// A reply DSS that answers no request of the chain: a WvccCommException (707).
class DdmReplyNotCorrelated : public WvccCommException {
public:
    using WvccCommException::WvccCommException;
};

// A chain below 0x8000 bytes goes in one write. Otherwise every DSS goes on
// its own: one below 0x8000 bytes as it is, a longer one from its byte 2 on
// (its own LL is not sent) in segments of 32765 bytes with LL 0xFFFF while
// more remain, the last with LL = 2 + its byte count. The first failing write
// ends the sequence; its return code is returned.
int sendChain(const DdmChain& chain, const DsSend& send);

// Receives DSSs into `reply` while the last one is chained, every object
// decoded with `context` (the CCSID of the conversation's replies). A
// continued DSS collects its segments until one arrives without the
// more-follows bit, then builds its objects. A failing receive drops the
// partial DSS and returns the transport's return code. Malformed bytes are
// logged (message 175) and raise DdmMalformedObject, a WvccCommException
// (175); a DSS whose correlation identifier `correlation` does not accept is
// logged (message 707) and raises DdmReplyNotCorrelated (707). Either way the
// rest of the reply is not read: the caller ends the conversation. What the
// reply asks of the process is left to the caller (reply_effects.h).
int receiveReply(DdmReplyList& reply, const DsReceive& receive, DecodeContext& context,
                 ReplyCorrelation& correlation);

}  // namespace hlx::ddm
