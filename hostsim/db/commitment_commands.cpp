// Commitment control by command, in the job that runs it: in a DDM job the
// same commitment control of the job's database session that the DDM
// request 0x105C starts, so that files opened afterwards under commitment
// control join its unit of work and commit 0x105A / rollback 0x105B end it.
//  STRCMTCTL LCKLVL(*CHG|*CS|*ALL) [CMTSCOPE() TEXT() NFYOBJ() DFTJRN() OMTJRNE()]
//      no message; CPF8351 when commitment control is active already
//  ENDCMTCTL   no message; CPF8350 when none is active; CPF8355 while files
//      opened under it are still open (their changes could never be
//      committed); with uncommitted changes it ends all the same: the
//      changes are rolled back and CPF8356 (a diagnostic) says so
// Outside a DDM job (the remote-command server's job has no database
// session) both answer CPF8367. Values that are not valid: CPF0001.
#include "command_support.h"
#include "hlx/host_facts.h"
#include "host_model.h"
#include "message_catalog.h"

namespace halixsim::db {

namespace {

namespace uow = hlx::hostfacts::uow;

std::optional<std::uint16_t> lockLevelCode(const std::string& value) {
    if (value == "*CHG") return uow::kLockChange;
    if (value == "*CS") return uow::kLockCursorStability;
    if (value == "*ALL") return uow::kLockAll;
    return std::nullopt;
}

CallOutcome noDatabaseSession(CallContext& context) { return escape(context, "CPF8367", {context.job.qualifiedName()}); }

CallOutcome strcmtctl(CallContext& context, const ParsedCommand& command) {
    auto level = lockLevelCode(commandParameter(command, "LCKLVL", 1));
    if (!level || !knownKeywords(command, {"LCKLVL", "CMTSCOPE", "TEXT", "NFYOBJ", "DFTJRN", "OMTJRNE"}))
        return escape(context, "CPF0001", {command.name});
    std::string scope = commandParameter(command, "CMTSCOPE");
    if (!scope.empty() && scope != "*ACTGRP" && scope != "*JOB") return escape(context, "CPF0001", {command.name});
    if (!context.database) return noDatabaseSession(context);
    if (context.database->commitmentActive()) return escape(context, "CPF8351", {});
    context.database->startCommitment(*level);
    return {};
}

CallOutcome endcmtctl(CallContext& context, const ParsedCommand& command) {
    if (!command.parameters.empty()) return escape(context, "CPF0001", {command.name});
    DbSession* session = context.database;
    if (!session) return noDatabaseSession(context);
    if (!session->commitmentActive()) return escape(context, "CPF8350", {});
    if (session->commitmentOpens() > 0) return escape(context, "CPF8355", {std::to_string(session->commitmentOpens())});
    if (session->endCommitment()) return commandEnd(false, {context.model.message("CPF8356", {})});
    return {};
}

const RegisterMessages kCommitmentMessages{{
    {"CPF8351", "15", 40, "QCPFMSG", "QSYS", "Commitment definition already active."},
    {"CPF8355", "15", 40, "QCPFMSG", "QSYS",
     "ENDCMTCTL not allowed: &1 files opened under commitment control are still open."},
    {"CPF8356", "02", 20, "QCPFMSG", "QSYS",
     "Commitment control ended with uncommitted changes: the changes were rolled back."},
    {"CPF8367", "15", 40, "QCPFMSG", "QSYS",
     "Commitment control is not possible in job &1: it has no database connection of its own."},
}};

const RegisterPrograms kCommitmentCommands{"commitment control commands", [](ProgramRegistry& registry) {
    registry.addCommand("STRCMTCTL", strcmtctl);
    registry.addCommand("ENDCMTCTL", endcmtctl);
}};

}  // namespace

}  // namespace halixsim::db
