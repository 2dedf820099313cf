// The record file commands of the DDM server: open and close, the reads, the
// writes, update, delete, force end of data and positioning, release, on
// members of the host's physical files. As the host answers every client: a
// record operation answers its record data and I/O feedback, or the I/O
// feedback followed by the host message that says why it did not succeed
// (end of file, not found, duplicate key, record in use ...); a failed open
// answers host messages only. Reply messages of the 0x12xx family answer
// requests that break the protocol, nothing else.
#include <algorithm>

#include "control_list.h"
#include "ddm_code_points.h"
#include "ddm_feedback.h"
#include "ddm_session.h"
#include "file_lookup.h"
#include "hlx/host_facts.h"
#include "host_text.h"
#include "record_slots.h"

namespace halixsim::ddm {

namespace hf = hlx::hostfacts;
namespace opt = hf::option;
namespace msg = hf::message;

namespace {

constexpr std::size_t kMaxOpenFiles = 256;
constexpr const char* kNotAllowedByOpen = "CPF5149";
constexpr const char* kDataMappingError = "CPF5035";
constexpr const char* kFormatNotFound = "CPF4156";
constexpr const char* kCommitmentNotFound = "CPF8350";

// These four positionings are the ones for which read may return several records at once.
// kNextEqualKey and kPreviousEqualKey also step through the file, but they are left out and so
// keep the default record count.
bool sequentialPositioning(std::uint8_t p) {
    return p == opt::kFirst || p == opt::kLast || p == opt::kNext || p == opt::kPrevious;
}

// A list rather than a range test, so a new positioning has to be added here before read lets it
// through to the member.
bool knownPositioning(std::uint8_t p) {
    switch (p) {
        case opt::kFirst: case opt::kLast: case opt::kNext: case opt::kPrevious: case opt::kSameRecord:
        case opt::kRelativeRecord: case opt::kKeyBefore: case opt::kKeyEqualOrBefore: case opt::kKeyEqual:
        case opt::kKeyEqualOrAfter: case opt::kKeyAfter: case opt::kNextEqualKey: case opt::kPreviousEqualKey:
            return true;
        default:
            return false;
    }
}

// Compares with two exact strings, so any other authority, *EXCLUDE included, counts as less than
// change.
bool atLeastChange(const std::string& authority) { return authority == "*ALL" || authority == "*CHANGE"; }

// Joins finished objects without a length of its own, so that several of them can go out as the
// content of one answer.object call.
Bytes objects(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The code point names the parameter at fault. faultReply falls back to the command only when that
// code point is zero.
Bytes valueFault(std::uint16_t codePoint, std::uint16_t command) {
    return faultReply({cp::kValueNotSupported, 0, codePoint, ""}, command);
}

// How the host reports a record operation that did not succeed: its message
// and the severity code it carries (4 for the end of the records, 8 else).
struct RecordCondition {
    db::RecordStatus status;
    const char* id;
    std::uint16_t svrcod;
};

constexpr RecordCondition kRecordConditions[] = {
    {db::RecordStatus::kEndOfFile, msg::kEndOfFile, severity::kWarning},
    {db::RecordStatus::kNoEqualKeyLeft, msg::kNoEqualKeyLeft, severity::kWarning},
    {db::RecordStatus::kNotFound, msg::kRecordNotFound, severity::kError},
    {db::RecordStatus::kInUse, msg::kRecordInUse, severity::kError},
    {db::RecordStatus::kStoreBusy, msg::kRecordInUse, severity::kError},
    {db::RecordStatus::kHeldBySameJob, msg::kRecordHeldBySameJob, severity::kError},
    {db::RecordStatus::kDuplicateKey, msg::kDuplicateKey, severity::kError},
    {db::RecordStatus::kNoRecordLocked, "CPF5013", severity::kError},
    {db::RecordStatus::kNotKeyed, kNotAllowedByOpen, severity::kError},
    {db::RecordStatus::kInvalidKey, kDataMappingError, severity::kError},
    {db::RecordStatus::kInvalidData, kDataMappingError, severity::kError},
    {db::RecordStatus::kRecordExists, "CPF5009", severity::kError},
    {db::RecordStatus::kUnitOfWorkPending, "CPF5030", severity::kError},
};

const RecordCondition& conditionOf(db::RecordStatus status) {
    for (const auto& condition : kRecordConditions)
        if (condition.status == status) return condition;
    return kRecordConditions[0];
}

}  // namespace

// The values are passed by position: file, library, member, record number, holder. Changing the
// order would put them in the wrong places of the message. The message's own type is sent along,
// while the caller picks the severity.
Bytes DdmSession::fileMessage(const char* id, const OpenFile& file, std::uint16_t svrcod, const std::string& rrn,
                              const std::string& holder) {
    const auto& f = file.member->file();
    HostMessage m = host_.model.message(id, {f.name, f.library, file.memberName, rrn, holder});
    return hostMessage(m, svrcod, m.type);
}

// On an unknown name the fault reply is already written when this returns null, so the caller just
// returns. The pointer refers into files_ and must not be used after close erases the entry. The
// declared name is dereferenced without a test, so the parameter has to be present by the time a
// command gets here.
DdmSession::OpenFile* DdmSession::openFile(const Parameters& p, Answer& answer, std::uint16_t command) {
    auto it = files_.find(*p.find(cp::kDclnam));
    if (it == files_.end()) {
        answer.reply(faultReply({cp::kInvalidDeclaredName, 0, cp::kDclnam, ""}, command));
        return nullptr;
    }
    return &it->second;
}

void DdmSession::open(const Parameters& p, Answer& answer) {
    const Bytes& declared = *p.find(cp::kDclnam);
    if (declared.empty() || files_.count(declared)) {
        answer.reply(faultReply({cp::kInvalidDeclaredName, 0, cp::kDclnam, ""}, cp::kOpen));
        return;
    }
    if (files_.size() >= kMaxOpenFiles) {
        answer.reply(faultReply({cp::kResourceLimits, 0, 0, ""}, cp::kOpen));
        return;
    }
    std::string why;
    bool unknownEntry = false;
    auto request = parseOpenRequest(*p.find(cp::kFileControlBlock), why, unknownEntry);
    if (!request || !(request->input() || request->output() || request->update() || request->remove())) {
        log("open refused: " + (request ? std::string("no open option") : why));
        answer.reply(faultReply({unknownEntry ? cp::kParameterNotSupported : cp::kValueNotSupported, 0,
                                 cp::kFileControlBlock, why},
                                cp::kOpen));
        return;
    }
    // A failed open answers the host's messages only, no feedback.
    auto refused = [&](const char* id, const std::vector<std::string>& values) {
        log("open of " + request->library + "/" + request->file + "(" + request->member + ") refused: " + id);
        HostMessage m = host_.model.message(id, values);
        answer.reply(hostMessage(m, severity::kError, m.type));
    };
    db::FoundFile found = db::findJobFile(database_->store(), host_.model, job_, request->library, request->file);
    if (!found.file) return refused(found.messageId, found.values);
    std::optional<db::FileDescription>& file = found.file;
    auto member = db::findMember(database_->store(), file->id, request->member);
    if (!member) return refused("CPF4102", {file->name, file->library, request->member});
    if (!request->formatName.empty() && request->formatName != file->formatName)
        return refused(kFormatNotFound, {file->name, file->library, request->formatName});
    std::string authority = db::fileAuthority(database_->store(), *file, job_.user);
    bool changes = request->output() || request->update() || request->remove();
    if (authority == "*EXCLUDE" || (changes && !atLeastChange(authority)))
        return refused("CPF9802", {file->name, file->library});
    bool underCommitment = request->commitment && *request->commitment != hf::ufcb::kCommitNone;
    if (underCommitment && !database_->commitmentActive()) return refused(kCommitmentNotFound, {});
    bool keyedAccess = file->keyed() && (!request->accessPath || *request->accessPath == hf::ufcb::kKeyedPath);
    bool blocked = request->blocking && request->blockingFactor > 1 && !request->update() && !request->remove();
    OpenFile opened;
    opened.request = *request;
    opened.memberName = member->name;
    opened.maxPerTransfer = blocked ? std::min(request->blockingFactor, recordsPerReply(*file)) : 1;
    db::OpenIntent intent{request->input(), request->output(), request->update(), request->remove()};
    opened.member = std::make_unique<db::OpenMember>(*database_, *file, member->id, intent, keyedAccess, underCommitment);
    std::uint32_t count = opened.member->activeRecordCount();
    Bytes feedback = openFeedback({*file, member->name, request->options, keyedAccess, underCommitment,
                                   opened.maxPerTransfer, count});
    log("open " + file->library + "/" + file->name + "(" + member->name + ") for " + job_.user +
        (keyedAccess ? ", keyed" : ", arrival") + (underCommitment ? ", under commitment control" : "") +
        ", " + std::to_string(opened.maxPerTransfer) + " per transfer");
    answer.object(objects({ddmObject(cp::kOpenFeedback, feedback), ddmObject(cp::kIoFeedback, ioFeedback(*file, 0, 0, {}))}));
    files_.emplace(declared, std::move(opened));
}

void DdmSession::close(const Parameters& p, Answer& answer) {
    if (!openFile(p, answer, cp::kClose)) return;
    // The close type: the three bits a client keeps in its file control block.
    if (const Bytes* type = p.find(cp::kCloseOption); type && (type->size() != 1 || (*type)[0] > 7)) {
        answer.reply(valueFault(cp::kCloseOption, cp::kClose));
        return;
    }
    files_.erase(*p.find(cp::kDclnam));
    answer.reply(replyMessage(cp::kHostMessage, severity::kInformational));
}

void DdmSession::recordFailure(const OpenFile& file, const db::RecordResult& result, Answer& answer) {
    const RecordCondition& condition = conditionOf(result.status);
    std::string rrn = result.rrn ? std::to_string(result.rrn) : "*N";
    std::string holder = result.holder.empty() ? "*N" : result.holder;
    answer.object(ddmObject(cp::kIoFeedback, ioFeedback(file.member->file(), static_cast<std::uint16_t>(result.processed),
                                                        result.rrn, {})));
    answer.reply(fileMessage(condition.id, file, condition.svrcod, rrn, holder));
}

void DdmSession::refuseByOpen(const OpenFile& file, Answer& answer) {
    answer.object(ddmObject(cp::kIoFeedback, ioFeedback(file.member->file(), 0, 0, {})));
    answer.reply(fileMessage(kNotAllowedByOpen, file, severity::kError));
}

void DdmSession::read(std::uint16_t command, const Parameters& p, Answer& answer) {
    OpenFile* file = openFile(p, answer, command);
    if (!file) return;
    const Bytes& options = *p.find(cp::kOptions);
    if (options.size() != 4 || !knownPositioning(options[opt::kPositioningByte]) ||
        (options[opt::kLockByte] != opt::kNoLock && options[opt::kLockByte] != opt::kReleaseHeldLock &&
         options[opt::kLockByte] != opt::kLockForUpdate) ||
        options[opt::kDataByte] > opt::kPositionOnly) {
        answer.reply(valueFault(cp::kOptions, command));
        return;
    }
    const Bytes* controlValue = p.find(cp::kKeyOrRecordNumber);
    auto list = parseControlList(controlValue ? *controlValue : Bytes());
    if (!list) {
        answer.reply(valueFault(cp::kKeyOrRecordNumber, command));
        return;
    }
    if (!file->request.input()) return refuseByOpen(*file, answer);
    db::ReadOptions wanted;
    wanted.positioning = options[opt::kPositioningByte];
    wanted.lockForUpdate = options[opt::kLockByte] == opt::kLockForUpdate;
    wanted.positionOnly = options[opt::kDataByte] == opt::kPositionOnly;
    wanted.rrn = list->relativeRecord;
    wanted.key = list->key;
    if (list->keyFields) wanted.keyFields = *list->keyFields;
    if (wanted.positioning == opt::kRelativeRecord && !wanted.rrn) {
        answer.reply(valueFault(cp::kKeyOrRecordNumber, command));
        return;
    }
    const auto& f = file->member->file();
    // One record, the cursor left on it, but for get multiple (up to its
    // count) and next / previous on a blocked open (up to the blocking
    // factor): clients take only the first slot of a positioning read and go
    // on from the host's cursor.
    std::size_t count = 1;
    if (!wanted.lockForUpdate && !wanted.positionOnly && sequentialPositioning(wanted.positioning)) {
        if (command == cp::kGetMultiple)
            count = list->recordCount.value_or(file->maxPerTransfer);
        else if (command == cp::kGet && (wanted.positioning == opt::kNext || wanted.positioning == opt::kPrevious))
            count = file->maxPerTransfer;
    }
    wanted.maxRecords = std::clamp<std::size_t>(count, 1, recordsPerReply(f));
    // The slots go straight into the connection's record buffer.
    Bytes data = takeRecordBuffer();
    RecordDataWriter slots(f, data);
    db::RecordResult result = file->member->read(wanted, slots);
    if (result.status != db::RecordStatus::kOk) {
        keepRecordBuffer(std::move(data));
        return recordFailure(*file, result, answer);
    }
    auto delivered = static_cast<std::uint16_t>(result.delivered);
    Bytes feedback = ddmObject(cp::kIoFeedback, ioFeedback(f, delivered, result.rrn, result.locked));
    if (delivered == 0) {
        keepRecordBuffer(std::move(data));
        answer.object(feedback);
        return;
    }
    slots.finish();
    answer.records(std::move(data), feedback);
}

void DdmSession::write(std::uint16_t command, const Parameters& p, const std::vector<DdmObject>& data, Answer& answer) {
    OpenFile* file = openFile(p, answer, command);
    if (!file) return;
    const auto& f = file->member->file();
    for (const auto& object : data) {
        if (object.codePoint != cp::kRecordData) {
            answer.reply(faultReply({cp::kParameterNotSupported, 0, object.codePoint, ""}, command));
            return;
        }
    }
    // The records of one data object (the usual put) are read where they are.
    Bytes joined;
    if (data.size() > 1)
        for (const auto& object : data) joined.insert(joined.end(), object.value.begin(), object.value.end());
    const Bytes& bytes = data.size() == 1 ? data[0].value : joined;
    if (!file->request.output()) return refuseByOpen(*file, answer);
    auto records = recordsFromClient(f, bytes, file->request.clientHandlesNulls);
    if (!records) {
        log("write to " + f.name + " refused: " + std::to_string(bytes.size()) + " bytes are no whole records of " +
            std::to_string(f.recordLength));
        answer.reply(valueFault(cp::kRecordData, command));
        return;
    }
    std::optional<std::uint32_t> rrn;
    if (command == cp::kPutDirect) {
        auto list = parseControlList(*p.find(cp::kKeyOrRecordNumber));
        if (!list || !list->relativeRecord || records->size() != 1) {
            answer.reply(valueFault(cp::kKeyOrRecordNumber, command));
            return;
        }
        rrn = list->relativeRecord;
    }
    db::RecordResult result = file->member->write(*records, rrn);
    if (result.status != db::RecordStatus::kOk) return recordFailure(*file, result, answer);
    answer.object(ddmObject(cp::kIoFeedback, ioFeedback(f, static_cast<std::uint16_t>(result.processed), result.rrn, {})));
}

void DdmSession::update(const Parameters& p, const std::vector<DdmObject>& data, Answer& answer) {
    OpenFile* file = openFile(p, answer, cp::kUpdate);
    if (!file) return;
    const auto& f = file->member->file();
    if (!file->request.update()) return refuseByOpen(*file, answer);
    Bytes bytes;
    for (const auto& object : data) bytes.insert(bytes.end(), object.value.begin(), object.value.end());
    auto records = recordsFromClient(f, bytes, file->request.clientHandlesNulls || bytes.size() == f.recordIncrement());
    if (!records || records->size() != 1 || data.size() != 1 || data[0].codePoint != cp::kRecordData) {
        log("update of " + f.name + " refused: " + std::to_string(bytes.size()) + " bytes are not one record of " +
            std::to_string(f.recordLength));
        answer.reply(valueFault(cp::kRecordData, cp::kUpdate));
        return;
    }
    db::RecordResult result = file->member->update(records->front());
    if (result.status != db::RecordStatus::kOk) return recordFailure(*file, result, answer);
    answer.object(ddmObject(cp::kIoFeedback, ioFeedback(f, 1, result.rrn, {})));
}

void DdmSession::remove(const Parameters& p, Answer& answer) {
    OpenFile* file = openFile(p, answer, cp::kDelete);
    if (!file) return;
    if (!file->request.remove()) return refuseByOpen(*file, answer);
    db::RecordResult result = file->member->remove();
    if (result.status != db::RecordStatus::kOk) return recordFailure(*file, result, answer);
    answer.object(ddmObject(cp::kIoFeedback, ioFeedback(file->member->file(), 1, result.rrn, {})));
}

void DdmSession::forceEndOfData(const Parameters& p, const std::vector<DdmObject>& data, Answer& answer) {
    OpenFile* file = openFile(p, answer, cp::kForceEndOfData);
    if (!file) return;
    const auto& f = file->member->file();
    Bytes bytes;
    for (const auto& object : data) bytes.insert(bytes.end(), object.value.begin(), object.value.end());
    const Bytes* options = p.find(cp::kOptions);
    if (options && options->size() != 4) {
        answer.reply(valueFault(cp::kOptions, cp::kForceEndOfData));
        return;
    }
    // Option bytes of a get that only positions: before the first record
    // (01 02 01 01) or after the last (02 02 01 01), with a one-byte record
    // data object that carries nothing.
    if (options && (*options)[opt::kOperationByte] == opt::kGet && (*options)[opt::kDataByte] == opt::kPositionOnly) {
        const std::uint8_t to = (*options)[opt::kPositioningByte];
        if ((to != opt::kFirst && to != opt::kLast) || bytes.size() > 1) {
            answer.reply(valueFault(to != opt::kFirst && to != opt::kLast ? cp::kOptions : cp::kRecordData,
                                    cp::kForceEndOfData));
            return;
        }
        file->member->positionOutside(to == opt::kFirst);
        answer.object(ddmObject(cp::kIoFeedback, ioFeedback(f, 0, 0, {})));
        return;
    }
    db::RecordResult result;
    if (!bytes.empty()) {
        if (!file->request.output()) return refuseByOpen(*file, answer);
        auto records = recordsFromClient(f, bytes, file->request.clientHandlesNulls);
        if (!records) {
            answer.reply(valueFault(cp::kRecordData, cp::kForceEndOfData));
            return;
        }
        result = file->member->write(*records);
        if (result.status != db::RecordStatus::kOk) return recordFailure(*file, result, answer);
    }
    if (file->request.input()) file->member->positionOutside(false);
    answer.object(ddmObject(cp::kIoFeedback, ioFeedback(f, static_cast<std::uint16_t>(result.processed), result.rrn, {})));
}

// Needs no particular open intent. The feedback reports no records and no lock afterwards.
void DdmSession::release(const Parameters& p, Answer& answer) {
    OpenFile* file = openFile(p, answer, cp::kRelease);
    if (!file) return;
    file->member->release();
    answer.object(ddmObject(cp::kIoFeedback, ioFeedback(file->member->file(), 0, 0, {})));
}

}  // namespace halixsim::ddm
