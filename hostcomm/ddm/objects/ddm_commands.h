#pragma once
// DDM request commands: compounds with a fixed code point that compose their
// parameters in the order they were added. Commands are sent, never received.
#include "ddm/objects/ddm_code_points.h"
#include "ddm/objects/ddm_compound.h"

namespace hlx::ddm {

template <U2 CodePoint>
class DdmCommand : public DdmCompound {
public:
    static constexpr U2 kCodePoint = CodePoint;
    DdmCommand() : DdmCompound(CodePoint) {}
    std::unique_ptr<DsItem> clone() const override { return std::make_unique<DdmCommand>(*this); }
};

using DdmExcsat = DdmCommand<cp::kExcsat>;
using DdmAccsec = DdmCommand<cp::kAccsec>;
using DdmSecchk = DdmCommand<cp::kSecchk>;
using DdmCommit = DdmCommand<cp::kCommit>;
using DdmRollback = DdmCommand<cp::kRollback>;
using DdmStartCommitmentControl = DdmCommand<cp::kStartCommitmentControl>;
using DdmSubmitRemoteCommand = DdmCommand<cp::kSubmitRemoteCommand>;
using DdmOpen = DdmCommand<cp::kOpen>;
using DdmClose = DdmCommand<cp::kClose>;
using DdmRead = DdmCommand<cp::kRead>;
using DdmReadByRecordNumber = DdmCommand<cp::kReadByRecordNumber>;
using DdmReadByKey = DdmCommand<cp::kReadByKey>;
using DdmPutDirect = DdmCommand<cp::kPutDirect>;
using DdmPut = DdmCommand<cp::kPut>;
using DdmForceEndOfData = DdmCommand<cp::kForceEndOfData>;
using DdmReleaseRecord = DdmCommand<cp::kReleaseRecord>;
using DdmUpdate = DdmCommand<cp::kUpdate>;
using DdmDelete = DdmCommand<cp::kDelete>;

}  // namespace hlx::ddm
