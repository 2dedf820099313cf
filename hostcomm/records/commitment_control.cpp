#include "records/commitment_control.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include "base/error_log.h"
#include "base/exceptions.h"
#include "base/message_numbers.h"
#include "base/message_text.h"
#include "ddm/objects/ddm_code_points.h"
#include "ddm/objects/ddm_orrinmsgrm.h"
#include "ddm/objects/ddm_scalar.h"
#include "ddm/session/ddm_conversation_table.h"
#include "ddm/stream/ddm_session_requests.h"
#include "records/file_operations.h"
#include "records/open_file_state.h"
#include "transport/transport_code.h"

namespace hlx::records {

namespace {

struct ActiveDefinition {
    ddm::DdmConversation* conversation = nullptr;
    ddm::U2 lockLevel = 0;
};

ActiveDefinition& active() {
    static ActiveDefinition definition;
    return definition;
}

struct LockLevelCode {
    const char* text;
    ddm::U2 code;
};
constexpr LockLevelCode kLockLevels[] = {{"*CHG", 0x2441}, {"*CS", 0x2442}, {"*ALL", 0x2443}, {"*NONE", 0x2444}};

constexpr ddm::U1 kCommitted = 1;
constexpr ddm::U1 kRolledBack = 2;
constexpr ddm::U2 kLockNone = 0x2444;

// Reply messages of a host that does not take start commitment control as a
// DDM request: command not supported, parameter or value not supported.
constexpr ddm::U2 kRequestNotTaken[] = {0x1250, 0x1251, 0x1252};
// The informational message of a commitment definition that is active.
constexpr const char* kAlreadyActive = "CPI8351";

bool blank(const std::string& text) { return text.find_first_not_of(' ') == std::string::npos; }

ddm::U2 lockLevelCode(const std::string& text) {
    std::string upper = text;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    for (const auto& level : kLockLevels)
        if (upper == level.text) return level.code;
    diag::errorLog().logMessage(msg::kUnknownLockLevel, {text});
    HLX_RAISE(WvccException(diag::messageText(msg::kUnknownLockLevel, {text}), msg::kUnknownLockLevel));
}

bool startRequestNotTaken(const ddm::DdmReplyList& reply) {
    for (ddm::U2 codePoint : kRequestNotTaken)
        if (reply.findCodePoint(codePoint)) return true;
    return false;
}

// Starts commitment control with the host command STRCMTCTL on the
// conversation itself: commitment control belongs to the conversation's host
// job. Done when the host answers no message, a first message without an
// identifier, or CPI8351; 2 for any other answer and for *NONE, which the
// command does not know.
int startByCommand(ddm::DdmConversation& conversation, ddm::U2 code) {
    const LockLevelCode* level = nullptr;
    for (const auto& l : kLockLevels)
        if (l.code == code && code != kLockNone) level = &l;
    if (!level) return WVCR_FILE_HOST_ERROR;
    diag::errorLog().writeLine("Start commitment control is not a request " + conversation.remoteLocation() +
                               " takes: started with STRCMTCTL LCKLVL(" + level->text + ").");
    const std::string command = std::string("QSYS/STRCMTCTL LCKLVL(") + level->text + ")";
    ddm::DdmChain chain(conversation.correlation());
    ddm::buildSubmitRemoteCommand(chain, ddm::textConverter().toHost(command, conversation.datastreamCcsid()));
    ddm::DdmReplyList reply;
    if (const int rc = conversation.sendReceive(chain, reply); rc != 0) return transportCode(rc);
    auto* first = dynamic_cast<ddm::DdmOrrinmsgrm*>(reply.findCodePoint(ddm::cp::kOrrinmsgrm));
    const bool started = !first || first->messageId().empty() || first->messageId() == kAlreadyActive;
    return started ? 0 : WVCR_FILE_HOST_ERROR;
}

// The unit-of-work disposition of the reply; 0 without one.
ddm::U1 disposition(const ddm::DdmReplyList& reply) {
    auto* scalar = dynamic_cast<ddm::DdmScalar*>(reply.findCodePoint(ddm::cp::kUowdsp));
    return scalar ? scalar->asU1() : 0;
}

// Each open file of the active conversation under commitment control.
void forEachCommittedFile(const std::function<bool(OpenFileState&)>& callback) {
    active().conversation->forEachOpenFile([&](ddm::DdmOpenFile& file) {
        auto& state = static_cast<OpenFileState&>(file);
        return !state.underCommitment() || callback(state);
    });
}

int endUnitOfWork(bool commitIt) {
    ddm::DdmChain chain(active().conversation->correlation());
    if (commitIt)
        ddm::buildCommit(chain);
    else
        ddm::buildRollback(chain);
    ddm::DdmReplyList reply;
    if (const int rc = active().conversation->sendReceive(chain, reply); rc != 0) return transportCode(rc);
    if (disposition(reply) != (commitIt ? kCommitted : kRolledBack)) return WVCR_FILE_HOST_ERROR;
    forEachCommittedFile([&](OpenFileState& state) {
        if (state.forOutput()) state.clearOutputBuffer();
        if (!commitIt && state.forInput()) state.resetInputDescriptor();
        return true;
    });
    return 0;
}

}  // namespace

int startCommitmentControl(const std::string& remoteLocation, const std::string& lockLevel) {
    if (blank(remoteLocation) && blank(lockLevel)) return 0;
    ddm::DdmConversation& conversation = ddm::ddmConversations().conversation(remoteLocation);
    const ddm::U2 code = lockLevelCode(lockLevel);
    if (active().conversation) {
        return active().conversation == &conversation && active().lockLevel == code ? 0 : WVCR_FILE_NO_COMMITMENT;
    }
    ddm::DdmChain chain(conversation.correlation());
    ddm::buildStartCommitmentControl(chain, code);
    ddm::DdmReplyList reply;
    if (const int rc = conversation.sendReceive(chain, reply); rc != 0) return transportCode(rc);
    if (startRequestNotTaken(reply)) {
        if (const int rc = startByCommand(conversation, code); rc != 0) return rc;
    } else if (reply.hasError()) {
        return WVCR_FILE_HOST_ERROR;
    }
    active() = {&conversation, code};
    return 0;
}

int commit() {
    if (!active().conversation) return WVCR_FILE_NO_COMMITMENT;
    int result = 0;
    forEachCommittedFile([&](OpenFileState& state) {
        if (state.blockedOutput() && state.outputDescriptor().count > 0) result = forceEndOfData(&state.ufcb(), nullptr);
        return result == 0;
    });
    if (result != 0) return result;
    return endUnitOfWork(true);
}

int rollback() {
    if (!active().conversation) return WVCR_FILE_NO_COMMITMENT;
    return endUnitOfWork(false);
}

int submitRemoteCommand(const std::string& remoteLocation, const std::string& command) {
    ddm::DdmConversation& conversation = ddm::ddmConversations().conversation(remoteLocation);
    const std::string text = ddm::textConverter().toHost(command, conversation.datastreamCcsid());
    ddm::DdmChain chain(conversation.correlation());
    ddm::buildSubmitRemoteCommand(chain, text);
    ddm::DdmReplyList reply;
    if (const int rc = conversation.sendReceive(chain, reply); rc != 0) return transportCode(rc);
    return reply.hasError() ? WVCR_FILE_HOST_ERROR : 0;
}

}  // namespace hlx::records
