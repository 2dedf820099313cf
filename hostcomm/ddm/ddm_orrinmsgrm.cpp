/*
 * Reads the host's message reply and reports it before decompose returns. The children are
 * decomposed first, because the identifier, text and type are then looked up among them and
 * converted. Logging comes before the handler is asked, so the message is in the log even when the
 * handler's answer ends in an exception.
 */
#include "ddm/ddm_orrinmsgrm.h"

#include "ddm/ddm_code_points.h"
#include "ddm/ddm_scalar.h"
#include "ddm/ds_text_converter.h"
#include "diag/error_log.h"
#include "diag/exceptions.h"
#include "diag/message_text.h"

namespace hlx::ddm {

namespace {
constexpr int kHandlerRefused = 170;
constexpr int kNoMessageId = 190;
constexpr const char* kDefaultType = "15";

// The text of child `codePoint` converted from `ccsid`; `fallback` when absent.
std::string childText(DsItem& message, U2 codePoint, U2 ccsid, const std::string& fallback, bool& present) {
    auto* scalar = dynamic_cast<DdmScalar*>(message.findCodePoint(codePoint));
    present = scalar != nullptr;
    return present ? textConverter().toWorkstation(scalar->text(), ccsid) : fallback;
}

bool asksHandler(const std::string& type) { return type == "15" || type == "F0" || type == "14"; }
}  // namespace

DdmOrrinmsgrm::DdmOrrinmsgrm() : DdmReplyMessage(cp::kOrrinmsgrm, "Orrin specific message") {}

void DdmOrrinmsgrm::decompose(const unsigned char* buffer, U4 size, U4& offset) {
    const U2 ccsid = activeDatastreamCcsid();
    decomposeReply(buffer, size, offset);

    bool present = false;
    messageId_ = childText(*this, cp::kMessageId, ccsid, "", present);
    // An empty identifier is not the same as a missing one: message 190 is logged only when no
    // scalar child was found and the severity is nonzero.
    if (!present) {
        const U2 severity = severityCode(*this);
        if (severity != 0) {
            diag::errorLog().logMessage(kNoMessageId, {std::to_string(severity)});
        }
    }
    messageText_ = childText(*this, cp::kMessageText, ccsid, "", present);
    messageType_ = childText(*this, cp::kMessageType, ccsid, kDefaultType, present);

    if (!messageId_.empty() || !messageText_.empty()) diag::errorLog().writeLine(messageId_ + ": " + messageText_);

    // The order of the tests matters: the handler is called only for a non-empty identifier of an
    // asking type. The three members are already set when the exception leaves.
    if (!messageId_.empty() && asksHandler(messageType_) && diag::errorLog().callMessageHandler(messageId_) == 0) {
        const std::string text = diag::messageText(kHandlerRefused, {messageId_});
        diag::errorLog().writeLine(text);
        WvccHalixHandlerException refused(text, kHandlerRefused);
        refused.addLocation(__FILE__, "DdmOrrinmsgrm::decompose(const unsigned char*const,U4&)", __LINE__);
        throw refused;
    }
}

}  // namespace hlx::ddm
