#pragma once
// Reply messages and reply data: compounds the host sends back, decomposed as
// LL, code point, then the child DDM objects (among them the severity code
// SVRCOD). They are received, never sent.
#include "ddm/objects/ddm_compound.h"

namespace hlx::ddm {

class DdmReplyMessage : public DdmReplyCompound {
public:
    DdmReplyMessage(U2 codePoint, const char* name) : DdmReplyCompound(codePoint), name_(name) {}
    std::unique_ptr<DsItem> clone() const override { return std::make_unique<DdmReplyMessage>(*this); }

    // The message's name, e.g. "End of file detected".
    const char* name() const { return name_; }

private:
    const char* name_;
};

// Reply data of the session setup (EXCSATRD, ACCSECRD, SECCHKRM, 0x1424,
// 0x1430): a reply compound without a name.
class DdmReplyData : public DdmReplyCompound {
public:
    using DdmReplyCompound::DdmReplyCompound;
    std::unique_ptr<DsItem> clone() const override { return std::make_unique<DdmReplyData>(*this); }
};

// The name text of reply message `codePoint`; null when it is not one of the
// library's reply message classes (the host's own message 0xD201 included).
const char* replyMessageName(U2 codePoint);

// Whether `codePoint` is one of the reply data compounds.
bool isReplyDataCodePoint(U2 codePoint);

// The SVRCOD value found in `item` (itself or its children); 0 without one.
U2 severityCode(DsItem& item);

}  // namespace hlx::ddm
