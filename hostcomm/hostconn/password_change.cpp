#include "hostconn/password_change.h"

#include <optional>

#include "base/error_log.h"
#include "base/exceptions.h"
#include "hostconn/connection_error.h"
#include "hostconn/host_server_message.h"
#include "hostconn/host_servers.h"
#include "hostconn/password_change_dialog.h"
#include "hostconn/password_substitute.h"
#include "hostconn/start_server.h"
#include "transport/desktop_message_box.h"

namespace hlx::hostconn {

namespace {

constexpr int kCaptionString = 5653;
constexpr int kExpiredQuestionString = 5701;
constexpr int kRefusalStringBase = 5888;
// A new password refused this often (the user keeps typing ones the host's
// rules refuse) ends the change as if cancelled.
constexpr int kMostAttempts = 10;

constexpr std::uint16_t kClientVersionParameter = 0x1101;
constexpr std::uint16_t kDatastreamLevelParameter = 0x1102;
constexpr std::uint16_t kSeedParameter = 0x1103;
constexpr std::uint16_t kOldProtectedParameter = 0x110C;
constexpr std::uint16_t kNewProtectedParameter = 0x110D;
constexpr std::uint16_t kAttributesTemplate = 18;
constexpr std::uint16_t kChangeTemplate = 1;
constexpr std::uint8_t kDesSubstitute = 1;
constexpr std::uint16_t kPrimaryRuleRefusal = 3;

constexpr const char* kSendText =
    "Error return code '%i' received when sending Change Password request to host '%s' port '%i'.";
constexpr const char* kReceiveText =
    "Error return code '%i' received when receiving Change Password reply from host '%s' port '%i'.";
constexpr const char* kRefusedText =
    "Primary error return code '%i' and secondary error return code '%i' received when changing password at "
    "host '%s'.";

HostServerRequest attributesRequest(const DesBlock& clientSeed) {
    HostServerRequest request(kSignonServer, kSignonExchangeAttributes, kAttributesTemplate);
    const std::uint8_t version[] = {0, 0, 0, 1};
    const std::uint8_t level[] = {0, 0};
    request.parameter(kClientVersionParameter, version, sizeof version)
        .parameter(kDatastreamLevelParameter, level, sizeof level)
        .parameter(kSeedParameter, clientSeed.data(), clientSeed.size());
    return request;
}

// The server seed of a sign-on exchange of attributes that succeeded: its
// parameter 0x1103, found among the parameters after the return code.
std::optional<DesBlock> signonServerSeed(const HostServerReply& reply) {
    if (reply.u32(20) != 0) return std::nullopt;
    for (std::uint32_t at = 24; reply.holds(at, 6);) {
        const std::uint32_t length = reply.u32(at);
        if (length < 6 || !reply.holds(at, length)) return std::nullopt;
        if (reply.u16(at + 4) == kSeedParameter && length == 14) {
            const std::string seed = reply.bytes(at + 6, 8);
            DesBlock block;
            std::copy(seed.begin(), seed.end(), block.begin());
            return block;
        }
        at += length;
    }
    return std::nullopt;
}

HostServerRequest changeRequest(const std::string& userId, const ChangePasswordBlocks& blocks) {
    HostServerRequest request(kSignonServer, kChangePassword, kChangeTemplate);
    request.u8(kDesSubstitute)
        .parameter(kUserIdParameter, userId)
        .parameter(kSubstituteParameter, blocks.oldSubstitute.data(), blocks.oldSubstitute.size())
        .parameter(kOldProtectedParameter, blocks.oldProtected)
        .parameter(kNewProtectedParameter, blocks.newProtected);
    return request;
}

void endConversation(HostConversation& conversation) { conversation.terminateTcp(); }

}  // namespace

PasswordChange::~PasswordChange() { wipe(newPassword); }

PasswordChange changeExpiredPassword(HostConversation& conversation, const std::string& remoteLocation,
                                     const Credentials& credentials, bool keepChecked) {
    PasswordChange change;
    const std::string question = fillPattern(log9String(kExpiredQuestionString), {credentials.userId, remoteLocation});
    if (showMessageBox(kCaptionString, question, kMessageBoxYesNo) != kAnswerYes) return change;
    const std::string port = std::to_string(kSignonPort);
    if (int rc = conversation.connect(remoteLocation, kSignonPort); rc != 0)
        raiseConnectionError(conversation, remoteLocation, rc,
                             fillPattern(kConnectErrorText, {std::to_string(rc), remoteLocation, port}));
    for (int attempt = 0;; ++attempt) {
        const ChangeDialogAnswer typed = attempt < kMostAttempts
                                             ? showChangePasswordDialog(remoteLocation, credentials.userId, keepChecked)
                                             : ChangeDialogAnswer{};
        if (!typed.ok) {
            endConversation(conversation);
            return change;
        }
        keepChecked = typed.keep;
        // The user ID and the old password as they signed on (upper case);
        // the new password as typed: the host keeps its token's upper-case form.
        const std::string userId = credentialField(credentials.userId, true);
        std::string oldPassword = credentialField(credentials.password, true);
        std::string newPassword = credentialField(typed.newPassword, false);
        SeedPair seeds;
        seeds.client = newClientSeed();
        HostServerReply attributes(kSignonServer);
        int rc = conversation.sendTcp(attributesRequest(seeds.client));
        if (rc == 0) rc = receiveHostReply(conversation, attributes);
        const std::optional<DesBlock> serverSeed = rc == 0 ? signonServerSeed(attributes) : std::nullopt;
        if (!serverSeed) {
            wipe(oldPassword);
            wipe(newPassword);
            endConversation(conversation);
            return change;
        }
        seeds.server = *serverSeed;
        const ChangePasswordBlocks blocks = changePasswordBlocks(userId, oldPassword, newPassword, seeds);
        wipe(oldPassword);
        wipe(newPassword);
        if (rc = conversation.sendTcp(changeRequest(userId, blocks)); rc != 0)
            raiseConnectionError(conversation, remoteLocation, rc,
                                 fillPattern(kSendText, {std::to_string(rc), remoteLocation, port}));
        HostServerReply reply(kSignonServer);
        if (rc = receiveHostReply(conversation, reply); rc != 0)
            raiseConnectionError(conversation, remoteLocation, rc,
                                 fillPattern(kReceiveText, {std::to_string(rc), remoteLocation, port}));
        const std::uint16_t primary = reply.u16(20);
        const std::uint16_t secondary = reply.u16(22);
        if (primary == 0) {
            change.changed = true;
            change.newPassword = typed.newPassword;
            change.keep = typed.keep;
            break;
        }
        if (primary == kPrimaryRuleRefusal) {
            showMessageBox(kCaptionString, log9String(kRefusalStringBase + secondary), kMessageBoxOk);
            continue;
        }
        const std::string text =
            fillPattern(kRefusedText, {std::to_string(primary), std::to_string(secondary), remoteLocation});
        diag::errorLog().writeLine(text);
        endConversation(conversation);
        HLX_RAISE(WvccCommException(text, primary));
    }
    conversation.sendTcp(HostServerRequest(kSignonServer, kSignonEnd, 0));
    endConversation(conversation);
    return change;
}

}  // namespace hlx::hostconn
