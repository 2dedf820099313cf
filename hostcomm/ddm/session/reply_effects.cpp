#include "ddm/session/reply_effects.h"

#include <string>

#include "base/error_log.h"
#include "base/exceptions.h"
#include "base/message_numbers.h"
#include "base/message_text.h"
#include "ddm/codec/compound_ds_item.h"
#include "ddm/objects/ddm_orrinmsgrm.h"
#include "ddm/objects/ddm_parameters.h"
#include "ddm/objects/ddm_unknown_object.h"

namespace hlx::ddm {

namespace {
bool asksHandler(const std::string& type) { return type == "15" || type == "F0" || type == "14"; }

void reportHostMessage(DdmOrrinmsgrm& message, diag::ErrorLog& log) {
    const std::string& id = message.messageId();
    if (!message.hasMessageId()) {
        if (const U2 severity = severityCode(message); severity != 0)
            log.logMessage(msg::kHostMessageWithoutId, {std::to_string(severity)});
    }
    if (!id.empty() || !message.messageText().empty()) log.writeLine(id + ": " + message.messageText());
    log.setLastHostMessage(id, message.messageText());
    if (!id.empty() && asksHandler(message.messageType()) && log.callMessageHandler(id) == 0) {
        const std::string text = diag::messageText(msg::kHandlerRefused, {id});
        log.writeLine(text);
        WvccHalixHandlerException refused(text, msg::kHandlerRefused);
        // The location the error log has always named for this refusal.
        refused.addLocation(__FILE__, "DdmOrrinmsgrm::decompose(const unsigned char*const,U4&)", __LINE__);
        throw refused;
    }
}

void applyOwnEffects(DsItem& item, diag::ErrorLog& log) {
    if (auto* unknown = dynamic_cast<DdmUnknownObject*>(&item)) {
        if (auto codePoint = unknown->unknownCodePoint())
            log.logMessage(msg::kUnknownDdmCodePoint, {std::to_string(*codePoint)});
    } else if (auto* code = dynamic_cast<DdmLoggedErrorCode*>(&item)) {
        log.logMessage(code->messageNumber(), {std::to_string(code->asU1())});
    } else if (auto* message = dynamic_cast<DdmOrrinmsgrm*>(&item)) {
        reportHostMessage(*message, log);
    }
}
}  // namespace

void applyReplyEffects(DsItem& unit, diag::ErrorLog& log) {
    if (auto* compound = dynamic_cast<CompoundDsItem*>(&unit)) {
        // A DSS is itself a compound, so starting from one reaches nested objects at every depth.
        for (const auto& child : compound->children()) applyReplyEffects(*child, log);
    }
    applyOwnEffects(unit, log);
}

void applyReplyEffects(const DdmReplyList& reply, diag::ErrorLog& log) {
    for (std::size_t i = 0; i < reply.count(); ++i) applyReplyEffects(reply.dss(i), log);
}

}  // namespace hlx::ddm
