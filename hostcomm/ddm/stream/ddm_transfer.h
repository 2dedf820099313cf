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

#include "ddm/stream/ddm_chain.h"
#include "ddm/stream/ddm_reply_list.h"

namespace hlx::ddm {

using DsSend = std::function<int(const DsItem&)>;
using DsReceive = std::function<int(DsItem&, DecodeContext&)>;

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
// (175). What the reply asks of the process is left to the caller
// (reply_effects.h).
int receiveReply(DdmReplyList& reply, const DsReceive& receive, DecodeContext& context);

}  // namespace hlx::ddm
