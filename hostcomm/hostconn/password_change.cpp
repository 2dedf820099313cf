/*
 * Replaces an expired password in one loop over a single connection to the sign-on server. Each
 * pass takes a password from the dialog, exchanges attributes to learn the password level and the
 * server seed, builds the DES or SHA request from them and sorts the reply into done, ask again or
 * failed. The request builders work from their arguments alone, and both seeds must be in place
 * before they run. The caller learns the outcome from the returned PasswordChange or from an
 * exception.
 */
#include "hostconn/password_change.h"

#include "base/error_log.h"
#include "base/exceptions.h"
#include "base/trace.h"
#include "hostconn/connection_error.h"
#include "hostconn/host_server_message.h"
#include "hostconn/host_servers.h"
#include "hostconn/password_change_dialog.h"
#include "hostconn/password_substitute.h"
#include "hostconn/sha_password_substitute.h"
#include "hostconn/signon_attributes.h"
#include "hostconn/start_server.h"
#include "transport/desktop_message_box.h"

namespace hlx::hostconn {

namespace {

constexpr int kCaptionString = 5653;
constexpr int kExpiredQuestionString = 5701;
// The secondary code of a rule refusal is added to this to find its explanation: secondary 4 gives
// string 5892.
constexpr int kRefusalStringBase = 5888;
// A new password refused this often (the user keeps typing ones the host's
// rules refuse) ends the change as if cancelled.
constexpr int kMostAttempts = 10;

constexpr std::uint16_t kClientVersionParameter = 0x1101;
constexpr std::uint16_t kDatastreamLevelParameter = 0x1102;
constexpr std::uint16_t kSeedParameter = 0x1103;
constexpr std::uint16_t kOldProtectedParameter = 0x110C;
constexpr std::uint16_t kNewProtectedParameter = 0x110D;
constexpr std::uint16_t kOldLengthParameter = 0x111C;
constexpr std::uint16_t kNewLengthParameter = 0x111D;
constexpr std::uint16_t kPasswordCcsidParameter = 0x111E;
constexpr std::uint16_t kReturnMessagesParameter = 0x1128;
constexpr std::uint32_t kUtf16Ccsid = 13488;
// From this sign-on server level on, a request asks for the messages of a refusal.
constexpr std::uint16_t kFirstLevelWithMessages = 5;
constexpr std::uint16_t kAttributesTemplate = 18;
// The template is the substitute type byte alone; the parameters follow it from offset 21 of the
// message.
constexpr std::uint16_t kChangeTemplate = 1;
constexpr std::uint16_t kPrimaryRuleRefusal = 3;

constexpr const char* kSendText =
    "Error return code '%i' received when sending Change Password request to host '%s' port '%i'.";
constexpr const char* kReceiveText =
    "Error return code '%i' received when receiving Change Password reply from host '%s' port '%i'.";
constexpr const char* kRefusedText =
    "Primary error return code '%i' and secondary error return code '%i' received when changing password at "
    "host '%s'.";

// The body is three parameters of 10, 8 and 14 bytes (6 of LL/CP each, then 4, 2 and 8 of data),
// so the message is 52 bytes with its header.
HostServerRequest attributesRequest(const DesBlock& clientSeed) {
    HostServerRequest request(kSignonServer, kSignonExchangeAttributes, kAttributesTemplate);
    const std::uint8_t version[] = {0, 0, 0, 1};
    const std::uint8_t level[] = {0, 0};
    request.parameter(kClientVersionParameter, version, sizeof version)
        .parameter(kDatastreamLevelParameter, level, sizeof level)
        .parameter(kSeedParameter, clientSeed.data(), clientSeed.size());
    return request;
}

// Fills from the last byte back, taking the low eight bits each time: 13488 (0x34B0) becomes 00 00
// 34 B0.
std::string bigEndian(std::uint32_t value) {
    std::string bytes(4, '\0');
    for (int i = 3; i >= 0; --i, value >>= 8) bytes[static_cast<std::size_t>(i)] = static_cast<char>(value & 0xFF);
    return bytes;
}

// The change request of levels 0 and 1: the passwords upper case, at most 10
// characters, in EBCDIC; the new one as typed (the host keeps its token's
// upper-case form).
HostServerRequest desChangeRequest(const Credentials& credentials, const std::string& typedPassword,
                                   const SeedPair& seeds) {
    const std::string userId = credentialField(credentials.userId, true);
    std::string oldPassword = credentialField(credentials.password, true);
    std::string newPassword = credentialField(typedPassword, false);
    const ChangePasswordBlocks blocks = changePasswordBlocks(userId, oldPassword, newPassword, seeds);
    traceSecret(blocks.oldSubstitute.data(), blocks.oldSubstitute.size());
    traceSecret(blocks.oldProtected.data(), blocks.oldProtected.size());
    traceSecret(blocks.newProtected.data(), blocks.newProtected.size());
    // The converted passwords are no longer needed once the blocks exist, so they are overwritten
    // before the request is built.
    wipe(oldPassword);
    wipe(newPassword);
    HostServerRequest request(kSignonServer, kChangePassword, kChangeTemplate);
    request.u8(kDesSubstituteType)
        .parameter(kUserIdParameter, userId)
        .parameter(kSubstituteParameter, blocks.oldSubstitute.data(), blocks.oldSubstitute.size())
        .parameter(kOldProtectedParameter, blocks.oldProtected)
        .parameter(kNewProtectedParameter, blocks.newProtected);
    return request;
}

// The change request of levels 2 to 4: both passwords as typed, case kept,
// protected in UTF-16 (CCSID 13488) with their byte counts.
HostServerRequest shaChangeRequest(const Credentials& credentials, const std::string& typedPassword,
                                   const SeedPair& seeds, const SignonAttributes& attributes) {
    const int level = attributes.passwordLevel;
    const std::string user = userIdText(credentials.userId);
    // The protected texts are whole hash blocks, so the lengths sent below are what separates
    // password from filling. At level 2 a 12-letter ASCII password has length 24 but a protected
    // text of 40 bytes, two SHA-1 blocks.
    const ShaChangeBlocks blocks = shaChangePasswordBlocks(level, user, credentials.password, typedPassword, seeds);
    traceSecret(blocks.oldSubstitute.data(), blocks.oldSubstitute.size());
    traceSecret(blocks.oldProtected.data(), blocks.oldProtected.size());
    traceSecret(blocks.newProtected.data(), blocks.newProtected.size());
    HostServerRequest request(kSignonServer, kChangePassword, kChangeTemplate);
    request.u8(substituteTypeForLevel(level))
        .parameter(kUserIdParameter, credentialField(credentials.userId, true))
        .parameter(kSubstituteParameter, blocks.oldSubstitute)
        .parameter(kOldProtectedParameter, blocks.oldProtected)
        .parameter(kNewProtectedParameter, blocks.newProtected)
        .parameter(kOldLengthParameter, bigEndian(blocks.oldLength))
        .parameter(kNewLengthParameter, bigEndian(blocks.newLength))
        .parameter(kPasswordCcsidParameter, bigEndian(kUtf16Ccsid));
    // A server of level 4 or lower gets the request without this parameter.
    if (attributes.serverLevel >= kFirstLevelWithMessages) {
        const std::uint8_t yes = 1;
        request.parameter(kReturnMessagesParameter, &yes, 1);
    }
    return request;
}

void endConversation(HostConversation& conversation) { conversation.terminateTcp(); }

}  // namespace

// Declaring the destructor leaves the struct without an implicit move, so a return that is not
// elided copies the password, and each copy wipes its own.
PasswordChange::~PasswordChange() { wipe(newPassword); }

// The result has `changed` false when the user declines or cancels, when the attempts run out, or
// when the attributes exchange returns an error code or an unusable reply. Ways out after the
// connect end the conversation, except that the exception of a malformed reply passes through from
// the receive or the field reads.
PasswordChange changeExpiredPassword(HostConversation& conversation, const std::string& remoteLocation,
                                     const Credentials& credentials, bool keepChecked) {
    PasswordChange change;
    const std::string question = fillPattern(log9String(kExpiredQuestionString), {credentials.userId, remoteLocation});
    // Asked before connecting, so a refusal costs no host connection.
    if (showMessageBox(kCaptionString, question, kMessageBoxYesNo) != kAnswerYes) return change;
    const std::string port = std::to_string(kSignonPort);
    if (int rc = conversation.connect(remoteLocation, kSignonPort); rc != 0)
        raiseConnectionError(conversation, remoteLocation, rc,
                             fillPattern(kConnectErrorText, {std::to_string(rc), remoteLocation, port}));
    for (int attempt = 0;; ++attempt) {
        // Attempts 0 to 9 show the dialog. The eleventh pass takes an empty answer instead, whose
        // `ok` is false, and so leaves by the same path as Cancel.
        const ChangeDialogAnswer typed = attempt < kMostAttempts
                                             ? showChangePasswordDialog(remoteLocation, credentials.userId, keepChecked)
                                             : ChangeDialogAnswer{};
        if (!typed.ok) {
            endConversation(conversation);
            return change;
        }
        // A dialog shown again after a refusal starts with the user's latest choice for the check
        // box.
        keepChecked = typed.keep;
        // Every attempt makes a new client seed and repeats the exchange, so the substitutes of a
        // second request never rest on the seeds of the first.
        SeedPair seeds;
        seeds.client = newClientSeed();
        HostServerReply attributesReply(kSignonServer);
        int rc = conversation.sendTcp(attributesRequest(seeds.client));
        if (rc == 0) rc = receiveHostReply(conversation, attributesReply);
        const std::optional<SignonAttributes> attributes = rc == 0 ? signonAttributes(attributesReply) : std::nullopt;
        // A failure here raises nothing and shows no connection error; the password simply counts
        // as unchanged.
        if (!attributes) {
            endConversation(conversation);
            return change;
        }
        seeds.server = attributes->serverSeed;
        // raiseConnectionError does not return and terminates the conversation itself, so the
        // failure branches need no endConversation.
        if (rc = conversation.sendTcp(isDesLevel(attributes->passwordLevel)
                                          ? desChangeRequest(credentials, typed.newPassword, seeds)
                                          : shaChangeRequest(credentials, typed.newPassword, seeds, *attributes));
            rc != 0)
            raiseConnectionError(conversation, remoteLocation, rc,
                                 fillPattern(kSendText, {std::to_string(rc), remoteLocation, port}));
        HostServerReply reply(kSignonServer);
        if (rc = receiveHostReply(conversation, reply); rc != 0)
            raiseConnectionError(conversation, remoteLocation, rc,
                                 fillPattern(kReceiveText, {std::to_string(rc), remoteLocation, port}));
        // The two codes stand directly after the 20-byte header; a reply too short to hold them
        // raises MalformedReply.
        const std::uint16_t primary = reply.u16(20);
        const std::uint16_t secondary = reply.u16(22);
        if (primary == 0) {
            change.changed = true;
            change.newPassword = typed.newPassword;
            change.keep = typed.keep;
            break;
        }
        // The conversation stays open, and the next pass asks for another password on it.
        if (primary == kPrimaryRuleRefusal) {
            showMessageBox(kCaptionString, log9String(kRefusalStringBase + secondary), kMessageBoxOk);
            continue;
        }
        const std::string text =
            fillPattern(kRefusedText, {std::to_string(primary), std::to_string(secondary), remoteLocation});
        diag::errorLog().writeLine(text);
        endConversation(conversation);
        // The exception carries the host's primary code, not a transport code.
        HLX_RAISE(WvccCommException(text, primary));
    }
    // The host has already accepted the change, so the result of this send is ignored.
    conversation.sendTcp(HostServerRequest(kSignonServer, kSignonEnd, 0));
    endConversation(conversation);
    return change;
}

}  // namespace hlx::hostconn
