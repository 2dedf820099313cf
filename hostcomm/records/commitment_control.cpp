#include "records/commitment_control.h"

#include <algorithm>
#include <cctype>
#include <functional>

#include "base/error_log.h"
#include "base/exceptions.h"
#include "base/message_numbers.h"
#include "base/message_text.h"
#include "base/thread_object.h"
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

// The calling thread's active definition: the remote location whose
// conversation it was started on (empty: none), its lock level, and which of that location's
// conversations holds it now (a lost conversation is set up anew, with a new
// host job, once nothing on the host depends on it).
struct ActiveDefinition {
    std::string location;
    ddm::U2 lockLevel = 0;
    std::uint64_t conversationSerial = 0;
    bool isActive() const { return !location.empty(); }
};

ActiveDefinition& active() { return threadObject<ActiveDefinition>(); }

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

// Compares the whole text after upper-casing: "*chg" matches, while "*CHG " with a trailing blank
// is unknown and raises.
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

// Sends start commitment control with `code`; where the host does not take
// the request, the STRCMTCTL command instead.
int startOn(ddm::DdmConversation& conversation, ddm::U2 code) {
    ddm::DdmChain chain(conversation.correlation());
    ddm::buildStartCommitmentControl(chain, code);
    ddm::DdmReplyList reply;
    if (const int rc = conversation.sendReceive(chain, reply); rc != 0) return transportCode(rc);
    if (startRequestNotTaken(reply)) return startByCommand(conversation, code);
    return reply.hasError() ? WVCR_FILE_HOST_ERROR : 0;
}

// The conversation of the active definition. One set up anew since the
// definition was started on its location gets commitment control started
// again first: its host job is a new one.
int definitionConversation(ddm::DdmConversation*& conversation) {
    conversation = &ddm::ddmConversations().conversation(active().location);
    if (conversation->serial() == active().conversationSerial) return 0;
    const int rc = startOn(*conversation, active().lockLevel);
    if (rc == 0) active().conversationSerial = conversation->serial();
    return rc;
}

// The unit-of-work disposition of the reply; 0 without one.
ddm::U1 disposition(const ddm::DdmReplyList& reply) {
    auto* scalar = dynamic_cast<ddm::DdmScalar*>(reply.findCodePoint(ddm::cp::kUowdsp));
    return scalar ? scalar->asU1() : 0;
}

// Each open file of the conversation under commitment control.
void forEachCommittedFile(ddm::DdmConversation& conversation, const std::function<bool(OpenFileState&)>& callback) {
    conversation.forEachOpenFile([&](ddm::DdmOpenFile& file) {
        auto& state = static_cast<OpenFileState&>(file);
        return !state.underCommitment() || callback(state);
    });
}

int endUnitOfWork(ddm::DdmConversation& conversation, bool commitIt) {
    ddm::DdmChain chain(conversation.correlation());
    if (commitIt)
        ddm::buildCommit(chain);
    else
        ddm::buildRollback(chain);
    ddm::DdmReplyList reply;
    // Whatever the answer, or none, the client's unit of work ends here: a
    // commit without an answer is in doubt, and the next one is a new one.
    conversation.setUnitOfWorkOpen(false);
    if (const int rc = conversation.sendReceive(chain, reply); rc != 0) return transportCode(rc);
    if (disposition(reply) != (commitIt ? kCommitted : kRolledBack)) return WVCR_FILE_HOST_ERROR;
    forEachCommittedFile(conversation, [&](OpenFileState& state) {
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
    if (active().isActive())
        return active().location == remoteLocation && active().lockLevel == code ? 0 : WVCR_FILE_NO_COMMITMENT;
    if (const int rc = startOn(conversation, code); rc != 0) return rc;
    active() = {remoteLocation, code, conversation.serial()};
    return 0;
}

int prepareOpen(ddm::DdmConversation& conversation) {
    if (!active().isActive() || active().location != conversation.remoteLocation() ||
        active().conversationSerial == conversation.serial())
        return 0;
    ddm::DdmConversation* bound = nullptr;
    return definitionConversation(bound);
}

int commit() {
    if (!active().isActive()) return WVCR_FILE_NO_COMMITMENT;
    ddm::DdmConversation* conversation = nullptr;
    if (const int rc = definitionConversation(conversation); rc != 0) return rc;
    int result = 0;
    forEachCommittedFile(*conversation, [&](OpenFileState& state) {
        if (state.blockedOutput() && state.outputDescriptor().count > 0) result = forceEndOfData(&state.ufcb(), nullptr);
        return result == 0;
    });
    if (result != 0) return result;
    return endUnitOfWork(*conversation, true);
}

int rollback() {
    if (!active().isActive()) return WVCR_FILE_NO_COMMITMENT;
    ddm::DdmConversation* conversation = nullptr;
    if (const int rc = definitionConversation(conversation); rc != 0) return rc;
    return endUnitOfWork(*conversation, false);
}

int submitRemoteCommand(const std::string& remoteLocation, const std::string& command) {
    ddm::DdmConversation& conversation = ddm::ddmConversations().conversation(remoteLocation);
    // The conversion needs the conversation's CCSID, which is why the conversation is looked up
    // first.
    const std::string text = ddm::textConverter().toHost(command, conversation.datastreamCcsid());
    ddm::DdmChain chain(conversation.correlation());
    ddm::buildSubmitRemoteCommand(chain, text);
    ddm::DdmReplyList reply;
    if (const int rc = conversation.sendReceive(chain, reply); rc != 0) return transportCode(rc);
    return reply.hasError() ? WVCR_FILE_HOST_ERROR : 0;
}

}  // namespace hlx::records
