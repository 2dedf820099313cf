/*
 * Decomposes the children first, then copies the identifier, text and type out of them, converted
 * with the text converter and CCSID that the decode context supplies.
 */
#include "ddm/objects/ddm_orrinmsgrm.h"

#include "ddm/objects/ddm_code_points.h"
#include "ddm/objects/ddm_scalar.h"

namespace hlx::ddm {

namespace {
// The text of child `codePoint` converted to the workstation; `fallback`
// when absent.
std::string childText(DsItem& message, U2 codePoint, const DecodeContext& context, const std::string& fallback,
                      bool& present) {
    // The cast gives null both for a missing child and for one that is not a scalar, so either
    // counts as absent.
    auto* scalar = dynamic_cast<DdmScalar*>(message.findCodePoint(codePoint));
    present = scalar != nullptr;
    return present ? context.textConverter().toWorkstation(scalar->text(), context.textCcsid()) : fallback;
}
}  // namespace

DdmOrrinmsgrm::DdmOrrinmsgrm() : DdmReplyMessage(cp::kOrrinmsgrm, "Orrin specific message") {}

void DdmOrrinmsgrm::decompose(const unsigned char* buffer, U4 size, U4& offset, DecodeContext& context) {
    decomposeReply(buffer, size, offset, context);
    bool present = false;
    // Presence is kept for the identifier alone, because an empty string could also come from an
    // identifier object without text.
    messageId_ = childText(*this, cp::kMessageId, context, "", hasMessageId_);
    messageText_ = childText(*this, cp::kMessageText, context, "", present);
    messageType_ = childText(*this, cp::kMessageType, context, kDefaultType, present);
}

}  // namespace hlx::ddm
