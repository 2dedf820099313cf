#pragma once
// What a decoded reply asks of the process. Decoding only builds objects;
// the session applies their effects once the whole unit is decoded, in the
// order the objects arrived (an object after the objects inside it):
//   - an object of an unregistered code point: message 132 with the number;
//   - SYNERRCD 0x114A / PRCCNVCD 0x113F: message 130 / 131 with the code;
//   - the host's message 0xD201: message 190 with the severity when it has no
//     identifier and a non-zero SVRCOD; the line "ID: text" when it has an
//     identifier or text; for types "15", "F0" and "14" with an identifier,
//     the registered message handler is asked, and an answer of 0 logs
//     message 170 and raises WvccHalixHandlerException (170), which ends the
//     application (later objects have no effect).
#include "ddm/codec/ds_item.h"
#include "ddm/stream/ddm_reply_list.h"

namespace hlx::diag {
class ErrorLog;
}

namespace hlx::ddm {

void applyReplyEffects(DsItem& unit, diag::ErrorLog& log);
// Each DSS of the reply in turn.
void applyReplyEffects(const DdmReplyList& reply, diag::ErrorLog& log);

}  // namespace hlx::ddm
