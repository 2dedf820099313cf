/*
 * Answers request chains for one client and holds what lasts between them: the job, the user, the
 * database session and the open files. answer() passes the requests in order to handle(), which
 * checks a request against the rule table and the session's state before it dispatches to a
 * handler. Handlers collect DSSs in an Answer, and answer() joins those of all requests into one
 * reply. Attributes must be exchanged first, and commands other than the set-up ones need a
 * signed-on user, because signOn() is what creates the database session they use.
 */
#include "ddm_session.h"

#include <algorithm>
#include <cstdio>

#include "active_jobs.h"
#include "ddm_code_points.h"
#include "ddm_request_log.h"
#include "hlx/host_facts.h"
#include "host_programs.h"
#include "host_text.h"
#include "sim_log.h"

namespace halixsim::ddm {

namespace hf = hlx::hostfacts;

namespace {

// Named in the rule table so that a client sending these optional parameters is not refused with
// "parameter not supported".
constexpr std::uint16_t kRdbnam = 0x2110;
constexpr std::uint16_t kSecmgrnm = 0x1196;
constexpr std::uint16_t kSpvnam = 0x115D;
constexpr std::uint16_t kNewPassword = 0x11DE;

// What a command may carry. dataRequired and dataAllowed are tested independently, so a rule that
// requires data must set both; with dataRequired alone every request for that command would be
// refused.
struct CommandRule {
    std::uint16_t command;
    std::vector<std::uint16_t> required;
    std::vector<std::uint16_t> optional;
    bool dataRequired = false;
    bool dataAllowed = false;
};

// Built once and never changed, so pointers to its rules stay valid. A new command needs a row
// here and a case in handle(): without the row it is refused as not supported, and without the
// case it passes the checks but nothing runs.
const std::vector<CommandRule>& rules() {
    static const std::vector<CommandRule> all = {
        {cp::kExcsat, {}, {cp::kExtnam, cp::kSrvrlslv, cp::kMgrlvlls, cp::kSrvclsnm, cp::kSrvnam, kSpvnam}},
        {cp::kAccsec, {cp::kSecmec}, {cp::kSectkn, kRdbnam, kSecmgrnm}},
        {cp::kSecchk, {cp::kSecmec}, {cp::kUsrid, cp::kPassword, cp::kSectkn, kRdbnam, kSecmgrnm, kNewPassword}},
        {cp::kOpen, {cp::kDclnam, cp::kFileControlBlock}, {}},
        {cp::kClose, {cp::kDclnam}, {cp::kCloseOption}},
        {cp::kGet, {cp::kDclnam, cp::kOptions}, {cp::kKeyOrRecordNumber}},
        {cp::kGetDirect, {cp::kDclnam, cp::kOptions}, {cp::kKeyOrRecordNumber}},
        {cp::kGetByKey, {cp::kDclnam, cp::kOptions}, {cp::kKeyOrRecordNumber}},
        {cp::kGetMultiple, {cp::kDclnam, cp::kOptions}, {cp::kKeyOrRecordNumber}},
        {cp::kPut, {cp::kDclnam}, {cp::kKeyOrRecordNumber, cp::kOptions}, true, true},
        {cp::kPutMultiple, {cp::kDclnam}, {cp::kKeyOrRecordNumber, cp::kOptions}, true, true},
        {cp::kPutDirect, {cp::kDclnam, cp::kKeyOrRecordNumber}, {cp::kOptions}, true, true},
        {cp::kUpdate, {cp::kDclnam}, {cp::kOptions}, true, true},
        {cp::kDelete, {cp::kDclnam}, {cp::kOptions}},
        {cp::kForceEndOfData, {cp::kDclnam}, {cp::kOptions}, false, true},
        {cp::kRelease, {cp::kDclnam}, {cp::kOptions}},
        {cp::kCommit, {}, {cp::kUowOption}},
        {cp::kRollback, {}, {cp::kUowOption}},
        {cp::kStartCommitment, {cp::kLockLevel}, {cp::kCommitmentOption}},
        {cp::kSubmitCommand, {cp::kCommandText}, {}},
    };
    return all;
}

// Null for a command without a rule; handle() tests for this before checkParameters() dereferences
// the result.
const CommandRule* ruleFor(std::uint16_t command) {
    for (const auto& rule : rules())
        if (rule.command == command) return &rule;
    return nullptr;
}

std::string hex4(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

// The outcome of the command counts as well as the message: severity 40 is an error if the command
// failed but a warning if it ran. This matters beyond display, since Answer::failed() looks for
// the error severity and can end the chain.
std::uint16_t messageSeverity(const HostMessage& m, bool failed) {
    if (m.severity == 0) return severity::kInformational;
    if (failed && (m.type == message_type::kEscape || m.severity >= 30)) return severity::kError;
    return severity::kWarning;
}

}  // namespace

// Gives the first match, as a pointer into objects that is good only while the Parameters live.
// Handlers dereference it untested for parameters the rule table requires, because
// checkParameters() has already refused a request without them.
const Bytes* DdmSession::Parameters::find(std::uint16_t codePoint) const {
    for (const auto& o : objects)
        if (o.codePoint == codePoint) return &o.value;
    return nullptr;
}

DdmSession::DdmSession(DdmHost& host, std::string who, std::optional<UserProfile> signedOn)
    : host_(host), who_(std::move(who)) {
    job_.name = "QRWTSRVR";
    job_.user = "QUSER";
    job_.number = nextJobNumber();
    job_.ccsid = host.settings.serverCcsid;
    job_.serverCcsid = host.settings.serverCcsid;
    // Name and user are padded to 10 characters each, with the number after them: "QRWTSRVR  QUSER
    // " and then the number. A name longer than 10 would make the unsigned pad count wrap.
    externalName_ = job_.name + std::string(10 - job_.name.size(), ' ') + job_.user +
                    std::string(10 - job_.user.size(), ' ') + job_.number;
    // Registered before any sign-on, so the job is listed under its number from the start;
    // signOn() puts it again with the user's values.
    ActiveJobs::instance().put(job_);
    if (signedOn) signOn(*signedOn);
}

DdmSession::~DdmSession() {
    ActiveJobs::instance().remove(job_.number);
    // Has to be asked before the reset below, which discards the database session.
    if (database_ && database_->changesPending()) log("connection ends with uncommitted changes: rolled back");
    // The opens and the session first: the rollback frees the writer lock
    // that the end of the job needs to drop its QTEMP files.
    files_.clear();
    database_.reset();
    // Made last, once files and database session are gone, while job_ still describes the job that
    // ends.
    JobEnd end(host_.model, job_);
}

void DdmSession::log(const std::string& text) const { logLine("ddm " + who_ + ": " + text); }

// Replaces the anonymous job by one started for the user. When it returns, user_ and database_ are
// both set, which is why handlers behind the user check in handle() use database_ without testing
// it.
void DdmSession::signOn(const UserProfile& user) {
    user_ = user;
    HostJob started = startJob(host_.settings, host_.model, user, job_.name);
    // The number is carried over because the active job entry, the external name and the removal
    // in the destructor all go by it.
    started.number = job_.number;
    started.clientAddress = job_.clientAddress;
    job_ = started;
    ActiveJobs::instance().put(job_);
    // A second security check on the same connection keeps the existing database session and with
    // it any uncommitted work.
    if (!database_) database_ = std::make_unique<db::DbSession>(host_.files, job_.number + "/QUSER/" + job_.name);
}

// Joins records and feedback in one DSS but remembers where the feedback starts, so that answer()
// can still part them. With 120 bytes of record data feedbackAt is 120; with none it is 0, which
// answer() takes as nothing to part.
void DdmSession::Answer::records(Bytes&& recordData, const Bytes& feedback) {
    const std::size_t feedbackAt = recordData.size();
    recordData.insert(recordData.end(), feedback.begin(), feedback.end());
    dss.push_back({true, std::move(recordData), feedbackAt});
}

// Judges by the finished reply instead of a flag, so a handler need not report failure separately.
// It looks two levels down: the reply messages of a DSS, then the severity code among their
// parameters. Object DSSs are passed over, and whatever does not split into objects counts as no
// failure.
bool DdmSession::Answer::failed() const {
    for (const auto& d : dss) {
        if (d.isObject) continue;
        std::vector<DdmObject> replies;
        if (splitObjects(d.objects, replies)) continue;
        for (const auto& reply : replies) {
            std::vector<DdmObject> children;
            if (splitObjects(reply.value, children)) continue;
            for (const auto& child : children)
                if (child.codePoint == cp::kSvrcod && child.value.size() == 2 &&
                    ((child.value[0] << 8) | child.value[1]) >= severity::kError)
                    return true;
        }
    }
    return false;
}

// Runs the chain first and lays out the reply afterwards, since the layout depends on which DSS
// comes last. The result refers to reply_ and holds until the next call.
const Bytes& DdmSession::answer(const RequestChain& chain) {
    // The DSSs of every request answered, with their correlators.
    std::vector<std::pair<std::uint16_t, Answer::Dss>> answered;
    for (std::size_t i = 0; i < chain.requests.size(); ++i) {
        const DdmRequest& request = chain.requests[i];
        Answer answer;
        handle(request, answer);
        if (host_.settings.logDetail) {
            std::vector<LoggedDss> logged;
            for (const auto& d : answer.dss) logged.push_back({d.isObject, &d.objects});
            log(describeExchange(request, logged));
        }
        // Taken before the loop below moves the objects out of the answer; afterwards there would
        // be nothing left to examine. The detail log above needs them in place too.
        const bool failed = answer.failed();
        for (auto& dss : answer.dss) answered.emplace_back(request.correlator, std::move(dss));
        // Without its continue-on-error bit a request that failed ends the
        // chain: the requests after it are neither run nor answered.
        if (failed && !request.continueOnError && i + 1 < chain.requests.size()) {
            // With five requests and a failure at i = 1, three are reported as not run.
            log("request chain ended at a failed request: " + std::to_string(chain.requests.size() - i - 1) +
                " request(s) after it not run");
            break;
        }
    }
    // The requests read before the break have been handled by now; the framing fault is answered
    // after them, under the correlator of the DSS that broke.
    if (chain.status == RequestChain::Status::kBroken) {
        log("broken request: " + chain.broken.why + "; connection closed");
        answered.emplace_back(chain.brokenCorrelator, Answer::Dss{false, faultReply(chain.broken, 0), 0});
    }
    ReplyChain replies;
    for (std::size_t i = 0; i < answered.size(); ++i) {
        auto& [correlator, dss] = answered[i];
        // Records and feedback go out as two object DSSs when anything follows in the whole reply,
        // even the answer to a later request. As the very last DSS they stay together in one.
        if (dss.feedbackAt > 0 && i + 1 < answered.size()) {
            replies.object(correlator, Bytes(dss.objects.begin(), dss.objects.begin() + static_cast<std::ptrdiff_t>(dss.feedbackAt)));
            replies.object(correlator, Bytes(dss.objects.begin() + static_cast<std::ptrdiff_t>(dss.feedbackAt), dss.objects.end()));
        } else if (dss.isObject) {
            replies.object(correlator, std::move(dss.objects));
        } else {
            replies.reply(correlator, std::move(dss.objects));
        }
    }
    replies.finish(reply_);
    keepRecordBuffer(replies.largestContent());
    return reply_;
}

// Needs a command that has a rule. Parameters are tested in the order sent, first for being known
// and then for being repeated; missing ones come next and record data last, so a request with
// several faults reports the earliest of these.
std::optional<DdmFault> DdmSession::checkParameters(std::uint16_t command, const Parameters& p, bool hasData) const {
    const CommandRule* rule = ruleFor(command);
    for (std::size_t i = 0; i < p.objects.size(); ++i) {
        std::uint16_t code = p.objects[i].codePoint;
        bool known = std::find(rule->required.begin(), rule->required.end(), code) != rule->required.end() ||
                     std::find(rule->optional.begin(), rule->optional.end(), code) != rule->optional.end();
        if (!known) return DdmFault{cp::kParameterNotSupported, 0, code, "parameter " + hex4(code) + " not supported"};
        for (std::size_t j = 0; j < i; ++j)
            if (p.objects[j].codePoint == code)
                return DdmFault{cp::kSyntaxError, syntax::kDuplicateObject, code, "parameter " + hex4(code) + " twice"};
    }
    for (std::uint16_t code : rule->required)
        if (!p.find(code)) return DdmFault{cp::kSyntaxError, syntax::kRequiredObjectMissing, code, "parameter " + hex4(code) + " missing"};
    // Two separate tests let force end of data pass with or without an object DSS, since its rule
    // allows data but does not require it.
    if (rule->dataRequired && !hasData)
        return DdmFault{cp::kSyntaxError, syntax::kRequiredObjectMissing, cp::kRecordData, "record data missing"};
    if (!rule->dataAllowed && hasData)
        return DdmFault{cp::kConversationalProtocolError, protocol::kObjectDssNotAllowed, 0, "object DSS not allowed"};
    return std::nullopt;
}

// The checks go from form to state: reader fault, known command, parameters, attribute exchange,
// sign-on. A malformed request therefore gets its syntax fault even before the exchange. Every
// refusal adds a reply, so the client is not left waiting.
void DdmSession::handle(const DdmRequest& request, Answer& answer) {
    const std::uint16_t command = request.command.codePoint;
    auto refuse = [&](const DdmFault& fault) {
        log("request " + hex4(command) + " refused: " + fault.why);
        answer.reply(faultReply(fault, command));
    };
    // Comes first because a faulty request may have no command at all; its code point is then 0.
    if (request.fault) return refuse(*request.fault);
    if (!ruleFor(command)) return refuse({cp::kCommandNotSupported, 0, command, "command " + hex4(command) + " not supported"});
    Parameters p;
    if (auto fault = splitObjects(request.command.value, p.objects)) return refuse(*fault);
    if (auto fault = checkParameters(command, p, !request.data.empty())) return refuse(*fault);
    if (!exchanged_ && command != cp::kExcsat)
        return refuse({cp::kConversationalProtocolError, protocol::kExcsatNotFirst, 0, "exchange of server attributes first"});
    bool setup = command == cp::kExcsat || command == cp::kAccsec || command == cp::kSecchk;
    // A conversation opened with a signed-on user passes here without a security check, but still
    // has to exchange attributes first.
    if (!user_ && !setup)
        return refuse({cp::kConversationalProtocolError, protocol::kSecurityState, 0, "security check first"});
    try {
        // There is no default case: the rule lookup above has already turned away commands without
        // a rule.
        switch (command) {
            case cp::kExcsat: exchangeAttributes(p, answer); break;
            case cp::kAccsec: accessSecurity(p, answer); break;
            case cp::kSecchk: securityCheck(p, answer); break;
            case cp::kStartCommitment: startCommitment(p, answer); break;
            case cp::kCommit: endUnitOfWork(true, answer); break;
            case cp::kRollback: endUnitOfWork(false, answer); break;
            case cp::kSubmitCommand: submitCommand(p, answer); break;
            case cp::kOpen: open(p, answer); break;
            case cp::kClose: close(p, answer); break;
            case cp::kGet:
            case cp::kGetDirect:
            case cp::kGetByKey:
            case cp::kGetMultiple: read(command, p, answer); break;
            case cp::kPut:
            case cp::kPutMultiple:
            case cp::kPutDirect: write(command, p, request.data, answer); break;
            case cp::kUpdate: update(p, request.data, answer); break;
            case cp::kDelete: remove(p, answer); break;
            case cp::kForceEndOfData: forceEndOfData(p, request.data, answer); break;
            case cp::kRelease: release(p, answer); break;
        }
    } catch (const MalformedRequest& e) {
        // Drops whatever the handler had collected, so that the client gets the fault alone and
        // not half an answer followed by it.
        answer.dss.clear();
        refuse({cp::kValueNotSupported, 0, command, e.what()});
        return;
    } catch (const std::exception& e) {
        // An exception from the host is answered and goes no further, so the session can take the
        // next request.
        answer.dss.clear();
        log("request " + hex4(command) + " failed in the host: " + e.what());
        answer.reply(faultReply({cp::kPermanentAgentError, 0, command, e.what()}, command));
        return;
    }
    // Also reached when a handler itself answered with a fault, but not after a refusal or an
    // exception.
    addInjectedMessages(command, answer);
}

// Adds the messages a test asked for behind the real answer. An entry with command 0 applies to
// the record file commands, recognised by a code point of the form 0xD0nn.
void DdmSession::addInjectedMessages(std::uint16_t command, Answer& answer) {
    // Without a command named: the record file commands, but close (which
    // answers exactly one DSS) and remote commands.
    const bool recordCommand = (command & 0xFF00) == 0xD000 && command != cp::kClose && command != cp::kSubmitCommand;
    for (const auto& injected : host_.settings.ddmMessages) {
        if (injected.command != 0 && injected.command != command) continue;
        if (injected.command == 0 && !recordCommand) continue;
        HostMessage message = host_.model.message(injected.id, {});
        // Sent as informational whatever severity the message has of its own, so that an extra
        // message does not make the request count as failed.
        answer.reply(hostMessage(message, severity::kInformational, injected.type));
    }
}

void DdmSession::startCommitment(const Parameters& p, Answer& answer) {
    if (host_.settings.refuseStartCommitment) {
        log("start commitment control refused: not supported by this host (--refuse-start-commitment)");
        answer.reply(faultReply({cp::kCommandNotSupported, 0, cp::kStartCommitment, ""}, cp::kStartCommitment));
        return;
    }
    ByteReader level(*p.find(cp::kLockLevel));
    std::uint16_t code = level.u16();
    namespace uow = hf::uow;
    // An unknown lock level is refused before the database session is touched, so the commitment
    // state stays as it was.
    if (code != uow::kLockChange && code != uow::kLockCursorStability && code != uow::kLockAll && code != uow::kLockNone) {
        answer.reply(faultReply({cp::kValueNotSupported, 0, cp::kLockLevel, "lock level"}, cp::kStartCommitment));
        return;
    }
    database_->startCommitment(code);
    log("commitment control started, lock level " + hex4(code));
    answer.reply(replyMessage(cp::kCommandCompleted, severity::kInformational));
}

// Serves both commit and rollback. Without active commitment control neither reaches the database,
// and the client gets an escape message of error severity, which also ends a chain whose request
// lacks the continue-on-error bit.
void DdmSession::endUnitOfWork(bool commit, Answer& answer) {
    if (!database_->commitmentActive()) {
        answer.reply(hostMessage(host_.model.message("CPF8350", {}), severity::kError, message_type::kEscape));
        return;
    }
    if (commit)
        database_->commit();
    else
        database_->rollback();
    // Both outcomes use the same reply message at the same severity; this byte is what tells the
    // client which of them happened.
    std::uint8_t disposition = commit ? hf::uow::kCommitted : hf::uow::kRolledBack;
    answer.reply(replyMessage(cp::kEndOfUnitOfWork, severity::kWarning, ddmU8(cp::kUowdsp, disposition)));
}

void DdmSession::submitCommand(const Parameters& p, Answer& answer) {
    std::string text = trimBlanks(fromHost(*p.find(cp::kCommandText), kDatastreamCcsid));
    // The command runs in this job: its commitment control and QTEMP files
    // are the ones of this connection.
    CallContext context{host_.model, job_, host_.settings, database_.get()};
    CallOutcome outcome = ProgramRegistry::builtIn().runCommand(context, text);
    // Logs the text up to the first blank, or all of it when there is none: "CRTLIB LIB(TEST)" is
    // logged as "CRTLIB". Parameters must stay out of the log because they may hold a password.
    log("command " + text.substr(0, text.find(' ')) + (outcome.failed ? " failed" : " ran"));
    for (const auto& m : outcome.messages) answer.reply(hostMessage(m, messageSeverity(m, outcome.failed), m.type));
    // A command without messages still needs one reply, whose severity then carries the outcome.
    if (outcome.messages.empty()) {
        answer.reply(replyMessage(cp::kHostMessage, outcome.failed ? severity::kError : severity::kInformational));
    }
}

}  // namespace halixsim::ddm
