#include "ddm/stream/ddm_session_requests.h"

#include "ddm/codec/ds_text_converter.h"
#include "ddm/objects/ddm_commands.h"
#include "ddm/objects/ddm_mgrlvlls.h"
#include "ddm/objects/ddm_parameters.h"

namespace hlx::ddm {

namespace {
constexpr const char* kClientName = "QUIL Client";
constexpr const char* kClientLevel = "Version 2.00";

template <class Command>
std::unique_ptr<Command> newCommand() {
    return std::make_unique<Command>();
}

void appendRequest(DdmChain& chain, std::unique_ptr<DsItem> command) {
    // Each request steps the chain's counter, so two built in a row get, say, 4 and 5.
    auto dss = std::make_unique<DdmDss>(chain.correlation(), false);
    dss->add(std::move(command));
    chain.add(std::move(dss));
}

// Commit and rollback differ only in the command object, so an option added here reaches both.
void buildUnitOfWork(DdmChain& chain, std::unique_ptr<DdmCompound> command) {
    command->add(std::make_unique<DdmUowOption>(true));
    appendRequest(chain, std::move(command));
}
}  // namespace

void buildExchangeServerAttributes(DdmChain& chain, U2 datastreamCcsid, bool overTcpIp, U2 securityManagerLevel) {
    auto command = newCommand<DdmExcsat>();
    command->add(std::make_unique<DdmExtnam>(textConverter().toHost(kClientName, datastreamCcsid)));
    command->add(std::make_unique<DdmSrvrlslv>(textConverter().toHost(kClientLevel, datastreamCcsid)));
    if (overTcpIp) {
        auto levels = std::make_unique<DdmMgrlvlls>();
        levels->addManager(cp::kSecmgr, securityManagerLevel);
        command->add(std::move(levels));
    }
    appendRequest(chain, std::move(command));
}

void buildAccessSecurity(DdmChain& chain, const unsigned char* clientSeed, U2 mechanism) {
    auto command = newCommand<DdmAccsec>();
    command->add(std::make_unique<DdmSecmec>(mechanism));
    // With mechanism 3 the seed is not used, so the pointer may be null. Any other value counts as
    // a substitute mechanism and passes on eight bytes from it.
    if (isSubstituteMechanism(mechanism)) command->add(std::make_unique<DdmSectkn>(clientSeed, kSeedLength));
    appendRequest(chain, std::move(command));
}

void buildSecurityCheck(DdmChain& chain, std::string_view userId, std::string_view passwordOrSubstitute,
                        U2 mechanism, U2 hostCcsid) {
    auto command = newCommand<DdmSecchk>();
    command->add(std::make_unique<DdmSecmec>(mechanism));
    // A substitute is binary: character conversion would change its bytes, and its length comes
    // from the view because it varies and may include zero bytes. A clear password is text and has
    // to reach the host in the host's CCSID.
    if (isSubstituteMechanism(mechanism)) {
        command->add(std::make_unique<DdmPassword>(passwordOrSubstitute.data(), static_cast<U4>(passwordOrSubstitute.size())));
    } else {
        command->add(std::make_unique<DdmPassword>(textConverter().toHost(passwordOrSubstitute, hostCcsid)));
    }
    command->add(std::make_unique<DdmUsrid>(textConverter().toHost(userId, hostCcsid)));
    appendRequest(chain, std::move(command));
}

void buildCommit(DdmChain& chain) { buildUnitOfWork(chain, newCommand<DdmCommit>()); }

void buildRollback(DdmChain& chain) { buildUnitOfWork(chain, newCommand<DdmRollback>()); }

void buildStartCommitmentControl(DdmChain& chain, U2 lockLevel) {
    auto command = newCommand<DdmStartCommitmentControl>();
    command->add(std::make_unique<DdmCommitmentControlOption>(U2{1}));
    command->add(std::make_unique<DdmLockLevel>(lockLevel));
    appendRequest(chain, std::move(command));
}

void buildSubmitRemoteCommand(DdmChain& chain, std::string_view commandText) {
    auto command = newCommand<DdmSubmitRemoteCommand>();
    command->add(std::make_unique<DdmCommandText>(commandText));
    appendRequest(chain, std::move(command));
}

}  // namespace hlx::ddm
