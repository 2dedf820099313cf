#pragma once
// DdmOrrinmsgrm (0xD201): the host's own message reply with a message
// identifier (0xD112), text (0xD116) and type (0xD117). Decomposing it logs
// the message and, for types "15", "F0" and "14", asks the message handler
// registered with WVCR_Register_Msg_Handler; a handler answering 0 ends the
// operation with WvccHalixHandlerException (170).
#include <string>

#include "ddm/ddm_reply_message.h"

namespace hlx::ddm {

class DdmOrrinmsgrm : public DdmReplyMessage {
public:
    DdmOrrinmsgrm();
    void decompose(const unsigned char* buffer, U4 size, U4& offset) override;
    std::unique_ptr<DsItem> clone() const override { return std::make_unique<DdmOrrinmsgrm>(*this); }

    // Converted to the workstation code page while decomposing.
    const std::string& messageId() const { return messageId_; }
    const std::string& messageText() const { return messageText_; }
    const std::string& messageType() const { return messageType_; }

private:
    std::string messageId_;
    std::string messageText_;
    std::string messageType_;
};

}  // namespace hlx::ddm
