#pragma once
// The DDM parameter classes: code point and value kind of every scalar the
// library sends or receives. "bytes" values are DsCharItem built from a
// pointer and a count, so embedded zero bytes are kept.
#include "ddm/codec/ds_byte_items.h"
#include "ddm/codec/ds_int_items.h"
#include "ddm/objects/ddm_code_points.h"
#include "ddm/objects/ddm_parameter.h"

namespace hlx::ddm {

// Session.
using DdmExtnam = DdmParameter<cp::kExtnam, DsCharItem>;
using DdmSrvrlslv = DdmParameter<cp::kSrvrlslv, DsCharItem>;
using DdmSrvclsnm = DdmParameter<cp::kSrvclsnm, DsCharItem>;
using DdmSrvnam = DdmParameter<cp::kSrvnam, DsCharItem>;
using DdmSrvdgn = DdmParameter<cp::kSrvdgn, DsCharItem>;
using DdmSecmec = DdmParameter<cp::kSecmec, DsU2Item>;
using DdmSectkn = DdmParameter<cp::kSectkn, DsCharItem>;
using DdmPassword = DdmParameter<cp::kPassword, DsCharItem>;
using DdmUsrid = DdmParameter<cp::kUsrid, DsCharItem>;
using DdmSvrcod = DdmParameter<cp::kSvrcod, DsU2Item>;
using DdmSecchkcd = DdmParameter<cp::kSecchkcd, DsU1Item>;

// Unit of work and remote command.
using DdmUowOption = DdmParameter<cp::kUowOption, DsBoolItem>;
using DdmCommitmentControlOption = DdmParameter<cp::kCommitmentControlOption, DsU2Item>;
using DdmLockLevel = DdmParameter<cp::kLockLevel, DsU2Item>;
using DdmUowdsp = DdmParameter<cp::kUowdsp, DsU1Item>;
using DdmCommandText = DdmParameter<cp::kCommandText, DsCharItem>;

// Record-level file access.
using DdmDeclaredName = DdmParameter<cp::kDclnam, DsCharItem>;
using DdmCallerData = DdmParameter<cp::kCallerData, DsCharItem>;
using DdmOptionBytes = DdmParameter<cp::kOptionBytes, DsCharItem>;
using DdmHostFileControlBlock = DdmParameter<cp::kHostFileControlBlock, DsCharItem>;
using DdmCloseOption = DdmParameter<cp::kCloseOption, DsU1Item>;
using DdmRecordData = DdmParameter<cp::kRecordData, DsRawItem>;

// Host message fields.
using DdmMessageReplacement = DdmParameter<cp::kMessageReplacement, DsCharItem>;
using DdmMessageFile = DdmParameter<cp::kMessageFile, DsCharItem>;
using DdmMessageId = DdmParameter<cp::kMessageId, DsCharItem>;
using DdmMessageType = DdmParameter<cp::kMessageType, DsCharItem>;
using DdmFileAttribute = DdmParameter<cp::kFileAttribute, DsCharItem>;

// Received attributes the library parses and does not read.
using DdmAttribute110B = DdmParameter<0x110B, DsU4Item>;
using DdmAttribute110E = DdmParameter<0x110E, DsCharItem>;
using DdmAttribute111A = DdmParameter<0x111A, DsU4Item>;
using DdmAttribute111D = DdmParameter<0x111D, DsU4Item>;
using DdmAttribute114E = DdmParameter<0x114E, DsU2Item>;
using DdmAttribute115B = DdmParameter<0x115B, DsBoolItem>;
using DdmAttribute115C = DdmParameter<0x115C, DsBoolItem>;
using DdmAttribute144A = DdmParameter<0x144A, DsCharItem>;

// 0x115D arrives without a value item: its content bytes are skipped.
class DdmNoValueAttribute : public DdmScalar {
public:
    DdmNoValueAttribute() : DdmScalar(cp::kNoValueAttribute, nullptr) {}
    std::unique_ptr<DsItem> clone() const override { return std::make_unique<DdmNoValueAttribute>(*this); }
};

// A received one-byte error code that the reply's effects log with its
// message: SYNERRCD 0x114A (message 130) and PRCCNVCD 0x113F (message 131).
class DdmLoggedErrorCode : public DdmScalar {
public:
    DdmLoggedErrorCode(U2 codePoint, int messageNumber)
        : DdmScalar(codePoint, std::make_unique<DsU1Item>()), messageNumber_(messageNumber) {}
    std::unique_ptr<DsItem> clone() const override { return std::make_unique<DdmLoggedErrorCode>(*this); }

    // The message of HLX4WVCC.MSG that reports the code.
    int messageNumber() const { return messageNumber_; }

private:
    int messageNumber_;
};

}  // namespace hlx::ddm
