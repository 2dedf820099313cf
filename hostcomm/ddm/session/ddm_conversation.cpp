// The DDM conversation: connection, session set-up and the exchange of
// request chains. Set-up failures:
//
//   connect / listen / accept / APPC initialise fails with c
//                                  message 171 with c; WvccCommException 171
//                                  (APPC) or c (TCP/IP)
//   the redirector cannot be started
//                                  message 171; WvccCommException 171
//   exchange of attributes fails with c
//                                  message 174 with c; WvccCommException 174
//   host release below V3R0M0      message 189; DdmDownlevelHost 189
//   a SECMGR level that does not serve the mechanism (not 5; below 9 for
//   the SHA substitute) (120)      WvccCommException 500
//   security check reply incomplete (100)
//                                  WvccCommException 501
//   access security refused (110)  WvccCommException 502
//   another failure c of access security / the security check
//                                  message 502 / 501 with c; the same identifier
//   the user cancels the prompt, or the third refused sign-on of the set-up
//                                  DdmSmgrLogonCancel (logon/sign_on_retries.h)
#include "ddm/session/ddm_conversation.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <tuple>

#include "base/error_log.h"
#include "base/exceptions.h"
#include "base/message_numbers.h"
#include "base/message_text.h"
#include "ddm/objects/ddm_code_points.h"
#include "ddm/objects/ddm_mgrlvlls.h"
#include "ddm/objects/ddm_scalar.h"
#include "ddm/session/ccsid_text_converter.h"
#include "ddm/session/job_ccsid_query.h"
#include "ddm/session/reply_effects.h"
#include "ddm/stream/ddm_session_requests.h"
#include "hlx4wvc9_cpp.h"
#include "hostconn/host_fields.h"
#include "hostconn/password_substitute.h"
#include "hostconn/sha_password_substitute.h"
#include "hostconn/start_server.h"
#include "hostconn/tcp_connection_table.h"
#include "hostconn/wire_credentials.h"
#include "logon/process_security_manager.h"
#include "logon/sign_on_refusal.h"
#include "logon/sign_on_retries.h"
#include "platform/process.h"
#include "platform/shared_memory.h"

namespace hlx::ddm {

namespace {

constexpr const char* kServerProgram = "REDIVOZI";
// The side information of REDIVOZI: transaction program 0x07 "001".
constexpr const char kSideInfoCode[] = "\x07" "001";
constexpr std::uint16_t kDdmPort = 446;
constexpr const char* kRedirectorProgram = "FVDCREDI";
constexpr const char* kListenAddress = "0.0.0.0";
constexpr const char* kListenPort = "1025";
constexpr std::size_t kCredentialField = 10;

// Results of one set-up pass. 7 makes setUp prompt again, while the three from 100 up end the
// set-up; APPC's own 7 is mapped to this one by name in connectAndSignOn.
constexpr int kSecurityCheckRefused = 7;
constexpr int kSecurityCheckIncomplete = 100;
constexpr int kAccessSecurityRefused = 110;
constexpr int kSecurityManagerLevel = 120;
constexpr int kAppcSecurityNotValid = 7;
constexpr U2 kSevereSvrcod = 8;
constexpr U1 kPasswordExpired = 0x0E;

// The number picks the message text and errorId the exception's identifier. They are separate
// because a failed TCP/IP connection carries its return code as identifier, while the other
// failures carry a message number.
[[noreturn]] void raiseLogged(int number, int code, int errorId) {
    diag::errorLog().logMessage(number, {std::to_string(code)});
    HLX_RAISE(WvccCommException(diag::messageText(number, {std::to_string(code)}), errorId));
}

[[noreturn]] void raiseText(const std::string& text, int errorId) {
    diag::errorLog().writeLine(text);
    HLX_RAISE(WvccCommException(text, errorId));
}

// Null means that the code point is absent or belongs to an object of another class, so callers
// must test the result before reading a value.
DdmScalar* scalarIn(const DdmReplyList& reply, U2 codePoint) {
    return dynamic_cast<DdmScalar*>(reply.findCodePoint(codePoint));
}

// The decimal number starting at text[at]; 0 when there is none.
int numberAt(const std::string& text, std::size_t at) {
    // The bound check keeps a short release level from being read past its end. In "V07R04M00" the
    // number at 1 is 7, because atoi stops at the R.
    if (at >= text.size()) return 0;
    return std::atoi(text.c_str() + at);
}

std::string paddedField(std::string text) {
    // A fixed width of 10 results either way: "AB" gains eight blanks, and a text of 12 characters
    // loses its last two.
    text.resize(kCredentialField, ' ');
    return text;
}

// Blank-padded or cut to 10 characters, letters a-z in upper case.
std::string upperField(const std::string& text) {
    std::string field = paddedField(text);
    // The cast to unsigned char is needed because toupper is undefined for the negative values a
    // plain char can hold.
    for (char& c : field) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return field;
}

}  // namespace

struct DdmConversation::Credentials {
    std::string userId;
    std::string password;
    // The object is a local of the constructor, so the password is wiped both when the set-up
    // succeeds and when it ends in an exception.
    ~Credentials() { hostconn::wipe(password); }
};

namespace {

// The substitute the security check sends at the host's password level:
// levels 0-1 the DES substitute of the user ID and password cut or padded to
// 10 characters, upper case, in the job CCSID; from level 2 on the SHA-1 or
// SHA-512 substitute of the user ID (upper case, at most 10 characters) and
// the password as typed.
std::string securitySubstitute(const std::string& userIdText, const std::string& passwordText,
                               const hostconn::SeedPair& seeds, int passwordLevel, U2 hostCcsid) {
    // signOnWithSubstitute picks the mechanism with this same test. The two must stay in step, or
    // the host would be told one kind of substitute and sent another.
    if (hostconn::isDesLevel(passwordLevel)) {
        std::string userId = hostconn::hostField(userIdText, kCredentialField, hostCcsid, true);
        std::string password = hostconn::hostField(passwordText, kCredentialField, hostCcsid, true);
        hostconn::DesBlock substitute = hostconn::passwordSubstitute(userId, password, seeds);
        // The converted fields and the binary substitute are wiped as soon as they have been used,
        // which leaves the returned text as the copy the caller has to wipe.
        hostconn::wipe(password);
        hostconn::wipe(userId);
        std::string text(reinterpret_cast<const char*>(substitute.data()), substitute.size());
        hostconn::wipe(substitute);
        return text;
    }
    const std::string userText = hostconn::userIdText(userIdText);
    std::string token = hostconn::shaToken(passwordLevel, userText, passwordText);
    std::string substitute = hostconn::shaSubstitute(passwordLevel, token, 1, seeds, userText);
    hostconn::wipe(token);
    return substitute;
}

}  // namespace

namespace {
// Numbered across the threads of the process: a thread's commitment
// definition knows its conversation by the serial.
std::uint64_t nextConversationSerial() {
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}
}  // namespace

DdmConversation::DdmConversation(const std::string& remoteLocation)
    : HostConversation(remoteLocation), remoteLocation_(remoteLocation), serial_(nextConversationSerial()) {
    installCcsidTextConverter();
    Credentials credentials;
    logon::processSecurityManager().RequestUidPwd(remoteLocation_, credentials.userId, credentials.password);
    if (!usesTcp()) {
        // Once per process, by the first APPC conversation of any thread.
        static std::once_flag sideInfoDefined;
        std::call_once(sideInfoDefined, [this] {
            if (const int rc = setServiceSideInfo(kServerProgram, kSideInfoCode); rc != 0)
                diag::errorLog().logMessage(msg::kDdmSideInfoFailed, {std::to_string(rc)});
        });
    }
    try {
        setUp(credentials);
    } catch (...) {
        terminate();
        throw;
    }
}

DdmConversation::~DdmConversation() {
    // An exception leaving a destructor would end the process, so a failure while closing is
    // dropped.
    try {
        terminate();
    } catch (...) {
    }
}

void DdmConversation::terminate() {
    // The APPC side closes only what initialise opened, and clearing the flag makes a second call
    // skip it. Releasing handOver_ here gives the named shared memory the lifetime of the
    // connection rather than of the redirector call.
    if (usesTcp()) {
        terminateTcp();
    } else if (appcOpen_) {
        terminateAppc();
    }
    appcOpen_ = false;
    handOver_.reset();
}

void DdmConversation::setUp(Credentials& credentials) {
    logon::SignOnRetries retries(remoteLocation_);
    for (;;) {
        const int result = connectAndSignOn(credentials);
        if (result == 0) {
            logon::noteSignOnAccepted();
            return;
        }
        terminate();
        if (result != kSecurityCheckRefused) raiseSetupFailure(result);
        retries.askAgain(credentials.userId, credentials.password);
    }
}

int DdmConversation::connectAndSignOn(Credentials& credentials) {
    U2 hostCcsid = 0;
    int passwordLevel = 0;
    if (usesTcp()) {
        if (credentials.userId.empty()) credentials.userId = " ";
        if (credentials.password.empty()) credentials.password = " ";
        hostconn::TcpHostConnection& tcp = hostconn::tcpConnections().connection(remoteLocation_);
        std::string current = SecurityManager::getCurrPwd();
        if (!current.empty()) credentials.password = current;
        hostconn::wipe(current);
        tcp.getServerVersion(serverVersion_);
        tcp.getJobCcsid(hostCcsid);
        passwordLevel = tcp.passwordLevel();
        const int rc = serverVersion_ >= kSecmec3Version ? connect(remoteLocation_, kDdmPort)
                                                         : connectThroughRedirector(credentials, tcp.peerAddress());
        if (rc != 0) raiseLogged(msg::kDdmConversationFailed, rc, rc);
    } else {
        const int rc = initialise(kServerProgram, remoteLocation_, "", 2, 0, 3, credentials.userId,
                                  credentials.password);
        // A user ID or password the host does not take: asked again, as a
        // refused security check is.
        if (rc == kAppcSecurityNotValid) return kSecurityCheckRefused;
        if (rc != 0) raiseLogged(msg::kDdmConversationFailed, rc, msg::kDdmConversationFailed);
        appcOpen_ = true;
    }
    // The mechanism of the security check: the clear password from server
    // version 0x40200, a substitute of the host's password level from 0x40400.
    const U2 mechanism = serverVersion_ < kSecmec6Version ? kSecmecPassword
                         : hostconn::isDesLevel(passwordLevel) ? kSecmecSubstitute
                                                               : kSecmecShaSubstitute;
    int rc = exchangeServerAttributes(mechanism);
    if (rc == kSecurityManagerLevel) return rc;
    if (rc != 0) raiseLogged(msg::kExchangeAttributesFailed, rc, msg::kExchangeAttributesFailed);
    if (!usesTcp() || serverVersion_ < kSecmec3Version) return 0;

    if (mechanism == kSecmecPassword) {
        rc = accessSecurity(kSecmecPassword, nullptr, nullptr);
        if (rc != 0 && rc != kAccessSecurityRefused) raiseLogged(msg::kAccessSecurityFailed, rc, msg::kAccessSecurityFailed);
        if (rc != 0) return rc;
        rc = securityCheck(credentials.userId, credentials.password, kSecmecPassword, hostCcsid);
    } else {
        rc = signOnWithSubstitute(credentials, mechanism, passwordLevel, hostCcsid);
    }
    if (rc != 0 && rc != kSecurityCheckRefused && rc != kSecurityCheckIncomplete)
        raiseLogged(msg::kSecurityCheckFailed, rc, msg::kSecurityCheckFailed);
    return rc;
}

int DdmConversation::signOnWithSubstitute(const Credentials& credentials, U2 mechanism, int passwordLevel,
                                          U2 hostCcsid) {
    hostconn::SeedPair seeds;
    seeds.client = hostconn::newClientSeed();
    int rc = accessSecurity(mechanism, seeds.client.data(), seeds.server.data());
    if (rc != 0 && rc != kAccessSecurityRefused) raiseLogged(msg::kAccessSecurityFailed, rc, msg::kAccessSecurityFailed);
    if (rc != 0) return rc;
    std::string substitute = securitySubstitute(credentials.userId, credentials.password, seeds, passwordLevel, hostCcsid);
    rc = securityCheck(upperField(credentials.userId), substitute, mechanism, hostCcsid);
    hostconn::wipe(substitute);
    return rc;
}

int DdmConversation::connectThroughRedirector(const Credentials& credentials,
                                              const std::optional<std::string>& hostAddress) {
    // Only the host may connect back: the address its remote-command server
    // was reached at. Without it no peer could be told from another.
    if (!hostAddress)
        raiseText("The address of host " + remoteLocation_ + " is not known: its redirector's connection cannot be accepted",
                  msg::kDdmConversationFailed);
    // Listening starts before the redirector program runs, so that the host finds an open port
    // when it connects back.
    if (const int rc = readyToAccept(kListenAddress, kListenPort); rc != 0) {
        raiseText("ready to accept failed with return code " + std::to_string(rc), msg::kDdmConversationFailed);
    }
    // The two fields form one text of 20 characters, user ID at 0 to 9 and password at 10 to 19,
    // so a reader can split it by position without a separator.
    std::string text = paddedField(credentials.userId) + paddedField(credentials.password);
    handOver_ = std::make_unique<platform::SharedMemory>();
    // An object that exists already keeps its content (another process of
    // this user handed the location's credentials over first).
    if (!handOver_->create(remoteLocation_, text)) diag::errorLog().writeLine("Cannot create file mapping");
    hostconn::wipe(text);
    const auto exitCode =
        platform::runHiddenAndWait({kRedirectorProgram, remoteLocation_, kListenAddress, kListenPort});
    if (!exitCode || *exitCode != 0) {
        // The host was not asked to connect: waiting for it would only end in the time-out.
        raiseText(std::string(kRedirectorProgram) + " did not start the redirector of " + remoteLocation_ +
                      (exitCode ? ", exit status " + std::to_string(*exitCode) : ": the program cannot be started"),
                  msg::kDdmConversationFailed);
    }
    return acceptFrom({*hostAddress});
}

int DdmConversation::setupExchange(const DdmChain& request, DdmReplyList& reply) {
    DecodeContext context;
    context.datastreamCcsid = kDatastreamCcsid;
    return exchange_.exchange(request, reply, context);
}

int DdmConversation::exchangeServerAttributes(U2 mechanism) {
    DdmChain request(correlation());
    const U2 announced = securityManagerLevelFor(mechanism);
    buildExchangeServerAttributes(request, kDatastreamCcsid, usesTcp(), announced);
    DdmReplyList reply;
    if (const int rc = setupExchange(request, reply); rc != 0) return rc;
    if (DdmScalar* level = scalarIn(reply, cp::kSrvrlslv)) {
        releaseLevel_ = textConverter().toWorkstation(level->text(), kDatastreamCcsid);
        const int version = numberAt(releaseLevel_, 1);
        const int release = numberAt(releaseLevel_, 4);
        const int modification = numberAt(releaseLevel_, 7);
        releaseVersion_ = version;
        if (std::make_tuple(version, release, modification) < std::make_tuple(3, 0, 0)) {
            diag::errorLog().logMessage(msg::kHostReleaseTooOld, {releaseLevel_});
            HLX_RAISE(DdmDownlevelHost(diag::messageText(msg::kHostReleaseTooOld, {releaseLevel_}),
                                       msg::kHostReleaseTooOld));
        }
    }
    if (DdmScalar* name = scalarIn(reply, cp::kExtnam)) externalName_ = name->text();
    if (usesTcp() && serverVersion_ >= kSecmec3Version) {
        if (auto* levels = dynamic_cast<DdmMgrlvlls*>(reply.findCodePoint(cp::kMgrlvlls))) {
            // The clear password and the DES substitute keep level 5; the SHA
            // substitute takes any level from the one it needs on.
            const U2 level = levels->levelOf(cp::kSecmgr);
            const bool served = mechanism == kSecmecShaSubstitute ? level >= kShaSecmgrLevel : level == kSecmgrLevel;
            if (!served) return kSecurityManagerLevel;
        }
    }
    return 0;
}

int DdmConversation::accessSecurity(U2 mechanism, const unsigned char* clientSeed, unsigned char* serverSeed) {
    DdmChain request(correlation());
    buildAccessSecurity(request, clientSeed, mechanism);
    DdmReplyList reply;
    if (const int rc = setupExchange(request, reply); rc != 0) return rc;
    // A host that answers with another mechanism than the one asked for counts as a refusal; an
    // answer that names none is not treated as a difference.
    if (DdmScalar* answered = scalarIn(reply, cp::kSecmec); answered && answered->asU2() != mechanism)
        return kAccessSecurityRefused;
    if (isSubstituteMechanism(mechanism)) {
        DdmScalar* token = scalarIn(reply, cp::kSectkn);
        const std::string seed = token ? token->text() : std::string();
        // The copy below reads exactly kSeedLength bytes, so a missing or shorter token has to be
        // turned away first; bytes beyond that length are ignored. The password mechanism skips
        // this block, which is why its serverSeed may be null.
        if (seed.size() < kSeedLength) return kAccessSecurityRefused;
        std::copy(seed.begin(), seed.begin() + kSeedLength, serverSeed);
    }
    return 0;
}

int DdmConversation::securityCheck(const std::string& userId, const std::string& passwordOrSubstitute, U2 mechanism,
                                   U2 hostCcsid) {
    DdmChain request(correlation());
    buildSecurityCheck(request, userId, passwordOrSubstitute, mechanism, hostCcsid);
    DdmReplyList reply;
    if (const int rc = setupExchange(request, reply); rc != 0) return rc;
    DdmScalar* severity = scalarIn(reply, cp::kSvrcod);
    DdmScalar* checkCode = scalarIn(reply, cp::kSecchkcd);
    if (!severity || !checkCode) return kSecurityCheckIncomplete;
    if (severity->asU2() == 0 && checkCode->asU1() == 0) return 0;
    if (severity->asU2() == kSevereSvrcod && checkCode->asU1() == kPasswordExpired)
        diag::errorLog().writeLine("TCP: Error during DDM security check, password expired.");
    char code[8];
    std::snprintf(code, sizeof code, "0x%02X", checkCode->asU1());
    const logon::SignOnRefusal reason = logon::refusalOfSecurityCheck(checkCode->asU1());
    logon::noteSignOnRefused(remoteLocation_, hostconn::userIdText(userId),
                             reason == logon::SignOnRefusal::kNone ? logon::SignOnRefusal::kOther : reason, code);
    return kSecurityCheckRefused;
}

void DdmConversation::raiseSetupFailure(int result) {
    // The cases need no break because both helpers are declared noreturn and leave by exception.
    switch (result) {
        case kSecurityManagerLevel:
            raiseText("TCP: Error during DDM security manager level checking, RC = 120.", msg::kSecurityManagerLevel);
        case kSecurityCheckIncomplete:
            raiseText("TCP: Error during DDM security checking, RC = 100.", msg::kSecurityCheckFailed);
        case kAccessSecurityRefused:
            raiseText("TCP: Error during DDM access security, RC = 110.", msg::kAccessSecurityFailed);
        default:
            raiseLogged(msg::kSecurityCheckFailed, result, msg::kSecurityCheckFailed);
    }
}

std::uint16_t DdmConversation::jobCcsid() {
    if (jobCcsid_ != kUnknownJobCcsid) return jobCcsid_;
    // Version 0, meaning that no release level was received, also ends up here and gets 37. The
    // assignment stores the value, so later calls return at the first test.
    if (releaseVersion_ < 3) return jobCcsid_ = 37;
    // Without an answer the member stays unknown, and the next call asks again.
    if (const auto ccsid = queryJobCcsid(remoteLocation_, externalName_)) jobCcsid_ = *ccsid;
    return jobCcsid_;
}

int DdmConversation::sendReceive(const DdmChain& request, DdmReplyList& reply) {
    DecodeContext context;
    context.datastreamCcsid = kDatastreamCcsid;
    const int rc = exchange_.exchange(request, reply, context);
    // Effects are applied only after a complete exchange; on a transport error the code is
    // returned and the reply is left without effect.
    if (rc == 0) applyReplyEffects(reply, diag::errorLog());
    return rc;
}

// The list holds plain pointers and owns nothing, so a file must be removed before it is
// destroyed.
void DdmConversation::addOpenFile(DdmOpenFile& file) { openFiles_.push_back(&file); }

void DdmConversation::removeOpenFile(DdmOpenFile& file) {
    // The remaining files keep their order, and a file that is not listed changes nothing.
    openFiles_.erase(std::remove(openFiles_.begin(), openFiles_.end(), &file), openFiles_.end());
}

void DdmConversation::forEachOpenFile(const std::function<bool(DdmOpenFile&)>& callback) {
    // The loop runs over a copy, so its iterators do not depend on openFiles_; the files pointed
    // to must still outlive the loop.
    const std::vector<DdmOpenFile*> files = openFiles_;
    for (DdmOpenFile* file : files) {
        if (!callback(*file)) return;
    }
}

}  // namespace hlx::ddm
