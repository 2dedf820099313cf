#pragma once
// DdmOrrinmsgrm (0xD201): the host's own message reply with a message
// identifier (0xD112), text (0xD116) and type (0xD117). Decomposing it yields
// the three texts, converted from the reply's CCSID; logging the message and
// asking the message handler for types "15", "F0" and "14" are the reply's
// effects (reply_effects.h).
#include <string>

#include "ddm/objects/ddm_reply_message.h"

namespace hlx::ddm {

class DdmOrrinmsgrm : public DdmReplyMessage {
public:
    // The type of a message without a type object.
    static constexpr const char* kDefaultType = "15";

    DdmOrrinmsgrm();
    void decompose(const unsigned char* buffer, U4 size, U4& offset, DecodeContext& context) override;
    std::unique_ptr<DsItem> clone() const override { return std::make_unique<DdmOrrinmsgrm>(*this); }

    // Converted to the workstation code page while decomposing.
    const std::string& messageId() const { return messageId_; }
    const std::string& messageText() const { return messageText_; }
    const std::string& messageType() const { return messageType_; }
    // False when the reply held no identifier object at all.
    bool hasMessageId() const { return hasMessageId_; }

private:
    std::string messageId_;
    std::string messageText_;
    std::string messageType_;
    bool hasMessageId_ = false;
};

}  // namespace hlx::ddm
