// The record file commands of the DDM server: open and close, the reads, the
// writes, update, delete, force end of data and release, on members of the
// host's physical files. Replies and messages as hlx/host_facts.h lists them.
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

bool sequentialPositioning(std::uint8_t p) {
    return p == opt::kFirst || p == opt::kLast || p == opt::kNext || p == opt::kPrevious;
}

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

bool atLeastChange(const std::string& authority) { return authority == "*ALL" || authority == "*CHANGE"; }

Bytes objects(std::initializer_list<Bytes> parts) {
    Bytes out;
    for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes valueFault(std::uint16_t codePoint, std::uint16_t command) {
    return faultReply({cp::kValueNotSupported, 0, codePoint, ""}, command);
}

}  // namespace

Bytes DdmSession::fileMessage(const char* id, const OpenFile& file, std::uint16_t svrcod, const std::string& rrn,
                              const std::string& holder) {
    const auto& f = file.member->file();
    HostMessage m = host_.model.message(id, {f.name, f.library, file.memberName, rrn, holder});
    return hostMessage(m, svrcod, m.type);
}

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
    auto notFound = [&](const char* id, const std::vector<std::string>& values) {
        log("open of " + request->library + "/" + request->file + "(" + request->member + ") refused: " + id);
        answer.reply(replyMessage(cp::kFileNotFound, severity::kError));
        HostMessage m = host_.model.message(id, values);
        answer.reply(hostMessage(m, severity::kError, m.type));
    };
    db::FoundFile found = db::findJobFile(database_->store(), host_.model, job_, request->library, request->file);
    if (!found.file) return notFound(found.messageId, found.values);
    std::optional<db::FileDescription>& file = found.file;
    auto member = db::findMember(database_->store(), file->id, request->member);
    if (!member) return notFound("CPF4102", {file->name, file->library, request->member});
    if (!request->formatName.empty() && request->formatName != file->formatName) {
        log("open of " + file->library + "/" + file->name + " with format " + request->formatName + ": refused");
        answer.reply(valueFault(cp::kFileControlBlock, cp::kOpen));
        return;
    }
    std::string authority = db::fileAuthority(database_->store(), *file, job_.user);
    bool changes = request->output() || request->update() || request->remove();
    if (authority == "*EXCLUDE" || (changes && !atLeastChange(authority))) {
        log("open of " + file->library + "/" + file->name + " for " + job_.user + ": not authorized");
        answer.reply(replyMessage(cp::kNotAuthorizedToFile, severity::kError));
        HostMessage m = host_.model.message("CPF9802", {file->name, file->library});
        answer.reply(hostMessage(m, severity::kError, m.type));
        return;
    }
    bool underCommitment = request->commitment && *request->commitment != hf::ufcb::kCommitNone;
    if (underCommitment && !database_->commitmentActive()) {
        answer.reply(replyMessage(cp::kCommandCheck, severity::kError, ddmU16(cp::kCodpnt, cp::kOpen)));
        answer.reply(hostMessage(host_.model.message("CPF8350", {}), severity::kError, message_type::kEscape));
        return;
    }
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
    files_.erase(*p.find(cp::kDclnam));
    answer.reply(replyMessage(cp::kHostMessage, severity::kInformational));
}

void DdmSession::recordFailure(const OpenFile& file, const db::RecordResult& result, Answer& answer) {
    using S = db::RecordStatus;
    const auto& f = file.member->file();
    std::string rrn = result.rrn ? std::to_string(result.rrn) : "*N";
    auto feedback = [&](std::uint16_t count) { answer.object(ddmObject(cp::kIoFeedback, ioFeedback(f, count, result.rrn, {}))); };
    switch (result.status) {
        case S::kOk: break;
        case S::kEndOfFile:
            feedback(0);
            answer.reply(replyMessage(cp::kEndOfFile, severity::kWarning));
            answer.reply(fileMessage(msg::kEndOfFile, file, severity::kWarning));
            break;
        case S::kNoEqualKeyLeft:
            feedback(0);
            answer.reply(replyMessage(cp::kEndOfFile, severity::kWarning));
            answer.reply(fileMessage(msg::kNoEqualKeyLeft, file, severity::kWarning));
            break;
        case S::kNotFound:
            answer.reply(replyMessage(cp::kRecordNotAvailable, severity::kError));
            answer.reply(fileMessage(msg::kRecordNotFound, file, severity::kWarning));
            break;
        case S::kInUse:
        case S::kStoreBusy:
            answer.reply(replyMessage(cp::kRecordInUse, severity::kError));
            answer.reply(fileMessage(msg::kRecordInUse, file, severity::kError, rrn, result.holder.empty() ? "*N" : result.holder));
            break;
        case S::kHeldBySameJob:
            answer.reply(replyMessage(cp::kRecordInUse, severity::kError));
            answer.reply(fileMessage(msg::kRecordHeldBySameJob, file, severity::kError, rrn));
            break;
        case S::kDuplicateKey:
            feedback(static_cast<std::uint16_t>(result.processed));
            answer.reply(replyMessage(cp::kDuplicateKeySameIndex, severity::kError));
            answer.reply(fileMessage(msg::kDuplicateKey, file, severity::kError));
            break;
        case S::kNoRecordLocked:
            answer.reply(replyMessage(cp::kNoUpdateIntent, severity::kError));
            answer.reply(fileMessage("CPF5013", file, severity::kError));
            break;
        case S::kNotKeyed:
            answer.reply(valueFault(cp::kOptions, 0));
            break;
        case S::kInvalidKey:
            answer.reply(replyMessage(cp::kInvalidKeyValue, severity::kError));
            break;
        case S::kInvalidData:
            feedback(static_cast<std::uint16_t>(result.processed));
            answer.reply(replyMessage(cp::kInvalidDataRecord, severity::kError));
            answer.reply(fileMessage("CPF5035", file, severity::kError));
            break;
        case S::kRecordExists:
            answer.reply(replyMessage(cp::kExistingCondition, severity::kError));
            answer.reply(fileMessage("CPF5009", file, severity::kError, rrn));
            break;
        case S::kUnitOfWorkPending:
            answer.reply(replyMessage(cp::kCommandCheck, severity::kError));
            answer.reply(fileMessage("CPF5030", file, severity::kError));
            break;
    }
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
    if (!file->request.input()) {
        answer.reply(replyMessage(cp::kCommandCheck, severity::kError, ddmU16(cp::kCodpnt, command)));
        answer.reply(fileMessage("CPF5149", *file, severity::kError));
        return;
    }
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
    if (sequentialPositioning(wanted.positioning) && !wanted.lockForUpdate && !wanted.positionOnly) {
        std::size_t count = command == cp::kGetMultiple ? list->recordCount.value_or(file->maxPerTransfer)
                                                        : file->maxPerTransfer;
        wanted.maxRecords = std::clamp<std::size_t>(count, 1, recordsPerReply(f));
    }
    db::RecordResult result = file->member->read(wanted);
    if (result.status != db::RecordStatus::kOk) return recordFailure(*file, result, answer);
    auto count = static_cast<std::uint16_t>(result.records.size());
    Bytes feedback = ddmObject(cp::kIoFeedback, ioFeedback(f, count, result.rrn, result.locked));
    if (result.records.empty())
        answer.object(feedback);
    else
        answer.object(objects({ddmObject(cp::kRecordData, recordSlots(f, result.records)), feedback}));
}

void DdmSession::write(std::uint16_t command, const Parameters& p, const std::vector<DdmObject>& data, Answer& answer) {
    OpenFile* file = openFile(p, answer, command);
    if (!file) return;
    const auto& f = file->member->file();
    Bytes bytes;
    for (const auto& object : data) {
        if (object.codePoint != cp::kRecordData) {
            answer.reply(faultReply({cp::kParameterNotSupported, 0, object.codePoint, ""}, command));
            return;
        }
        bytes.insert(bytes.end(), object.value.begin(), object.value.end());
    }
    if (!file->request.output()) {
        answer.reply(replyMessage(cp::kCommandCheck, severity::kError, ddmU16(cp::kCodpnt, command)));
        answer.reply(fileMessage("CPF5149", *file, severity::kError));
        return;
    }
    auto records = recordsFromClient(f, bytes, file->request.clientHandlesNulls);
    if (!records) {
        log("write to " + f.name + " refused: " + std::to_string(bytes.size()) + " bytes are no whole records of " +
            std::to_string(f.recordLength));
        answer.reply(replyMessage(cp::kRecordLengthMismatch, severity::kError));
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
    if (!file->request.update()) {
        answer.reply(replyMessage(cp::kCommandCheck, severity::kError, ddmU16(cp::kCodpnt, cp::kUpdate)));
        answer.reply(fileMessage("CPF5149", *file, severity::kError));
        return;
    }
    Bytes bytes;
    for (const auto& object : data) bytes.insert(bytes.end(), object.value.begin(), object.value.end());
    auto records = recordsFromClient(f, bytes, file->request.clientHandlesNulls || bytes.size() == f.recordIncrement());
    if (!records || records->size() != 1 || data.size() != 1 || data[0].codePoint != cp::kRecordData) {
        log("update of " + f.name + " refused: " + std::to_string(bytes.size()) + " bytes are not one record of " +
            std::to_string(f.recordLength));
        answer.reply(replyMessage(cp::kRecordLengthMismatch, severity::kError));
        return;
    }
    db::RecordResult result = file->member->update(records->front());
    if (result.status != db::RecordStatus::kOk) return recordFailure(*file, result, answer);
    answer.object(ddmObject(cp::kIoFeedback, ioFeedback(f, 1, result.rrn, {})));
}

void DdmSession::remove(const Parameters& p, Answer& answer) {
    OpenFile* file = openFile(p, answer, cp::kDelete);
    if (!file) return;
    if (!file->request.remove()) {
        answer.reply(replyMessage(cp::kCommandCheck, severity::kError, ddmU16(cp::kCodpnt, cp::kDelete)));
        answer.reply(fileMessage("CPF5149", *file, severity::kError));
        return;
    }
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
    db::RecordResult result;
    if (!bytes.empty()) {
        auto records = file->request.output() ? recordsFromClient(f, bytes, file->request.clientHandlesNulls) : std::nullopt;
        if (!records) {
            answer.reply(replyMessage(cp::kRecordLengthMismatch, severity::kError));
            return;
        }
        result = file->member->write(*records);
        if (result.status != db::RecordStatus::kOk) return recordFailure(*file, result, answer);
    }
    if (file->request.input()) file->member->forceEndOfData();
    answer.object(ddmObject(cp::kIoFeedback, ioFeedback(f, static_cast<std::uint16_t>(result.processed), result.rrn, {})));
}

void DdmSession::release(const Parameters& p, Answer& answer) {
    OpenFile* file = openFile(p, answer, cp::kRelease);
    if (!file) return;
    file->member->release();
    answer.object(ddmObject(cp::kIoFeedback, ioFeedback(file->member->file(), 0, 0, {})));
}

}  // namespace halixsim::ddm
