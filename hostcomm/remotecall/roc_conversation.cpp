#include "remotecall/roc_conversation.h"

#include <mutex>

#include "base/argument_checks.h"
#include "base/error_log.h"
#include "base/exceptions.h"
#include "base/message_numbers.h"
#include "base/message_text.h"
#include "base/thread_object.h"
#include "ddm/codec/ds_bounds.h"
#include "ddm/stream/ds_units.h"
#include "hlx4wvc9_cpp.h"
#include "hostconn/wire_credentials.h"
#include "logon/process_security_manager.h"
#include "logon/sign_on_retries.h"
#include "remotecall/host_message_delivery.h"
#include "remotecall/roc_request.h"
#include "transport/transport_code.h"

namespace hlx::roc {

namespace {

constexpr const char* kProgramName = "FVDCROCW";
constexpr const char* kSideInfoCode = "002D";
constexpr int kSecurityNotValid = 7;
constexpr int kCredentialsRejected = 4;
constexpr std::size_t kBuckets = 100;

[[noreturn]] void raiseMessage(int number, int code) {
    diag::errorLog().logMessage(number, {std::to_string(code)});
    HLX_RAISE(WvccCommException(diag::messageText(number, {std::to_string(code)}), number));
}

// The side information of FVDCROCW is set once per process (a failure
// raises, and the next conversation of any thread tries again).
void setSideInformation(HostConversation& conversation) {
    static std::mutex mutex;
    static bool set = false;
    std::lock_guard<std::mutex> lock(mutex);
    if (set) return;
    if (const int rc = conversation.setServiceSideInfo(kProgramName, kSideInfoCode); rc != 0)
        raiseMessage(msg::kRocSideInfoFailed, rc);
    set = true;
}

}  // namespace

RocConversation::RocConversation(const std::string& remoteLocation)
    : HostConversation(remoteLocation), remoteLocation_(remoteLocation) {
    SecurityManager& security = logon::processSecurityManager();
    hostconn::Credentials credentials;
    security.RequestUidPwd(remoteLocation_, credentials.userId, credentials.password);
    setSideInformation(*this);
    logon::SignOnRetries retries(remoteLocation_);
    for (;;) {
        const int rc = initialise(kProgramName, remoteLocation_, "", 2, 0, 3, credentials.userId, credentials.password);
        // The library reports a user ID or password the host does not take
        // when the conversation is allocated (7) or at its first receive.
        int result = rc == kSecurityNotValid ? kCredentialsRejected : rc;
        if (rc != 0 && result != kCredentialsRejected) raiseMessage(msg::kRocConversationFailed, rc);
        if (rc == 0) {
            std::uint16_t ccsid = 0;
            result = getHostCcsid(ccsid);
        }
        if (result == 0) return;
        if (result != kCredentialsRejected) raiseMessage(msg::kRocConversationFailed, result);
        retries.askAgain(credentials.userId, credentials.password);
    }
}

RocConversation::~RocConversation() {
    // An exception leaving a destructor would end the process.
    try {
        terminateAppc();
    } catch (...) {
    }
}

int RocConversation::getHostCcsid(std::uint16_t& ccsid) {
    int result = 0;
    // A failed query is repeated at the next call, while a known CCSID is answered without asking
    // the host. On failure the caller's ccsid receives whatever value is held so far.
    if (ccsidState_ != CcsidState::kKnown) {
        result = queryHostCcsid();
        ccsidState_ = result == 0 ? CcsidState::kKnown : CcsidState::kFailed;
    }
    ccsid = hostCcsid_;
    return result;
}

// Returns 0 when the CCSID was stored, 4 for rejected credentials, 1 for another transport failure
// or a reply without a usable CCSID item, 3 for a WvccException, otherwise the result the reply
// carried.
int RocConversation::queryHostCcsid() {
    try {
        const std::unique_ptr<RocEnvelope> request = rocRequest(nextCorrelation(), kCcsidQuery, {});
        RocEnvelope reply;
        if (const int rc = exchange(*request, reply); rc != 0) return rc == kSecurityNotValid ? kCredentialsRejected : 1;
        const RocReplyCheck check = checkRocReply(reply);
        if (check.result != 0) {
            // There is no caller's area here, so the messages only reach the log.
            remotecall::MessageArea none(nullptr);
            remotecall::deliverRocMessages(none, check.messages, hostCcsid_);
            return static_cast<int>(check.result);
        }
        // The cast gives null both for an absent item and for one of another type.
        const auto* item = dynamic_cast<const RocValueItem*>(reply.findCodePoint(kCcsidItem));
        if (!item) return 1;
        hostCcsid_ = static_cast<std::uint16_t>(item->value());
        return 0;
    } catch (const WvccException& e) {
        diag::errorLog().logException(e);
        return 3;
    }
}

// Decoding errors are logged here, where their details are known, and rethrown unchanged for the
// caller to handle.
int RocConversation::exchange(const RocEnvelope& request, RocEnvelope& reply) {
    DecodeContext context;
    ddm::DecomposedUnit in(reply, context);
    try {
        return sendReceiveAppc(ddm::ComposedUnit(request), in);
    } catch (const ddm::DdmMalformedObject& malformed) {
        diag::errorLog().logMessage(msg::kReplyShorterThanContents,
                                    {std::to_string(malformed.received()), std::to_string(malformed.needed())});
        throw;
    } catch (const RocUnKnownCP& unknown) {
        diag::errorLog().writeLine(unknown.text());
        throw;
    }
}

int RocConversation::call(U4 requestCode, std::vector<std::unique_ptr<DsItem>> items, remotecall::MessageArea& area,
                          RocEnvelope& reply) {
    const std::unique_ptr<RocEnvelope> request = rocRequest(nextCorrelation(), requestCode, std::move(items));
    // A transport failure returns before the reply is looked at, as a code of the C API.
    if (const int rc = exchange(*request, reply); rc != 0) return transportCode(rc);
    const RocReplyCheck check = checkRocReply(reply);
    // Messages are delivered whatever the result, since a successful call can bring some too.
    remotecall::deliverRocMessages(area, check.messages, hostCcsid_);
    return static_cast<int>(check.result);
}

RocConversationTable::RocConversationTable() { conversations_.reserve(kBuckets); }

RocConversation& RocConversationTable::conversation(const std::string& remoteLocation) {
    auto it = conversations_.find(remoteLocation);
    if (it != conversations_.end()) {
        // A conversation the transport lost is allocated and signed on anew:
        // FVDCROCW keeps nothing between calls that a caller depends on.
        if (!it->second->ended()) return *it->second;
        conversations_.erase(it);
    }
    requireRemoteLocation(remoteLocation);
    auto created = std::make_unique<RocConversation>(remoteLocation);
    return *conversations_.emplace(remoteLocation, std::move(created)).first->second;
}

RocConversationTable& rocConversations() { return threadObject<RocConversationTable>(); }

}  // namespace hlx::roc
