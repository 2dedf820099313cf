#include "ddm_request_log.h"

#include <cstdio>

#include "ddm_code_points.h"
#include "ddm_reply_writer.h"
#include "host_text.h"

namespace halixsim::ddm {

namespace {

struct CodePointName {
    std::uint16_t codePoint;
    const char* name;
};

// Commands and the objects of replies, by the names the DDM documentation
// and the host give them.
constexpr CodePointName kNames[] = {
    {cp::kExcsat, "EXCSAT"},
    {cp::kAccsec, "ACCSEC"},
    {cp::kSecchk, "SECCHK"},
    {cp::kOpen, "open"},
    {cp::kClose, "close"},
    {cp::kGet, "get"},
    {cp::kGetDirect, "get direct"},
    {cp::kGetByKey, "get by key"},
    {cp::kGetMultiple, "get multiple"},
    {cp::kPut, "put"},
    {cp::kPutMultiple, "put multiple"},
    {cp::kPutDirect, "put direct"},
    {cp::kUpdate, "update"},
    {cp::kDelete, "delete"},
    {cp::kForceEndOfData, "force end of data / position"},
    {cp::kRelease, "release"},
    {cp::kCommit, "commit"},
    {cp::kRollback, "rollback"},
    {cp::kStartCommitment, "start commitment control"},
    {cp::kSubmitCommand, "command"},
    {cp::kExcsatrd, "EXCSATRD"},
    {cp::kAccsecrd, "ACCSECRD"},
    {cp::kSecchkrm, "SECCHKRM"},
    {cp::kEndOfUnitOfWork, "ENDUOWRM"},
    {cp::kOpenFeedback, "open feedback"},
};

std::string hex4(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", value);
    return text;
}

std::string nameOf(std::uint16_t codePoint) {
    for (const auto& n : kNames)
        if (n.codePoint == codePoint) return n.name;
    return hex4(codePoint);
}

std::uint16_t u16Of(const Bytes& value) {
    return value.size() == 2 ? static_cast<std::uint16_t>((value[0] << 8) | value[1]) : 0xFFFF;
}

const DdmObject* childOf(const std::vector<DdmObject>& children, std::uint16_t codePoint) {
    for (const auto& c : children)
        if (c.codePoint == codePoint) return &c;
    return nullptr;
}

// MGRLVLLS as manager/level pairs in hex, e.g. "1440/9".
std::string managerLevels(const Bytes& value) {
    std::string text = " MGRLVLLS";
    for (std::size_t at = 0; at + 4 <= value.size(); at += 4)
        text += " " + hex4(static_cast<std::uint16_t>((value[at] << 8) | value[at + 1])) + "/" +
                std::to_string((value[at + 2] << 8) | value[at + 3]);
    return text;
}

// A declared name as a client sends it: workstation characters or EBCDIC.
std::string declaredName(const Bytes& value) {
    auto printable = [](const std::string& text) {
        for (unsigned char c : text)
            if (c < 0x20 || c > 0x7E) return false;
        return !text.empty();
    };
    std::string plain(value.begin(), value.end());
    if (printable(plain)) return plain;
    std::string converted = fromHost(value, kDatastreamCcsid);
    return printable(converted) ? converted : hexPreview(value, 16);
}

std::string describeRequest(const DdmRequest& request) {
    std::string text = nameOf(request.command.codePoint);
    std::vector<DdmObject> parameters;
    if (splitObjects(request.command.value, parameters)) return text + " (malformed)";
    for (const auto& p : parameters) {
        switch (p.codePoint) {
            case cp::kDclnam: text += " " + declaredName(p.value); break;
            case cp::kOptions: text += " options " + hexPreview(p.value, 4); break;
            case cp::kCloseOption: text += " type " + hexPreview(p.value, 1); break;
            case cp::kKeyOrRecordNumber: text += " list " + std::to_string(p.value.size()) + " bytes"; break;
            case cp::kLockLevel: text += " lock level " + hex4(u16Of(p.value)); break;
            case cp::kSecmec: text += " SECMEC " + std::to_string(u16Of(p.value)); break;
            case cp::kMgrlvlls: text += managerLevels(p.value); break;
            case cp::kCommandText: {
                std::string command = trimBlanks(fromHost(p.value, kDatastreamCcsid));
                text += " " + command.substr(0, command.find(' '));
                break;
            }
            default: break;
        }
    }
    std::size_t dataBytes = 0;
    for (const auto& d : request.data) dataBytes += d.value.size();
    if (!request.data.empty()) text += ", " + std::to_string(dataBytes) + " bytes of record data";
    if (request.fault) text += " (refused: " + request.fault->why + ")";
    return text;
}

std::string describeObject(const DdmObject& object) {
    switch (object.codePoint) {
        case cp::kRecordData: return "record data " + std::to_string(object.value.size()) + " bytes";
        case cp::kIoFeedback: {
            std::uint16_t count = object.value.size() >= 16 ? static_cast<std::uint16_t>((object.value[14] << 8) | object.value[15]) : 0;
            return "I/O feedback " + std::to_string(count) + " record(s)";
        }
        default: break;
    }
    std::vector<DdmObject> children;
    if (splitObjects(object.value, children)) return nameOf(object.codePoint);
    std::string text = object.codePoint == cp::kHostMessage ? std::string("message") : nameOf(object.codePoint);
    if (object.codePoint == cp::kHostMessage) {
        const DdmObject* id = childOf(children, cp::kMessageId);
        text += " " + (id ? trimBlanks(fromHost(id->value, kDatastreamCcsid)) : std::string("(no ID)"));
    }
    if (const DdmObject* severity = childOf(children, cp::kSvrcod)) text += " SVRCOD " + std::to_string(u16Of(severity->value));
    if (const DdmObject* code = childOf(children, cp::kSecchkcd); code && code->value.size() == 1)
        text += " SECCHKCD " + hexPreview(code->value, 1);
    if (const DdmObject* disposition = childOf(children, cp::kUowdsp); disposition && disposition->value.size() == 1)
        text += " UOWDSP " + std::to_string(disposition->value[0]);
    if (const DdmObject* named = childOf(children, cp::kCodpnt)) text += " naming " + hex4(u16Of(named->value));
    if (const DdmObject* levels = childOf(children, cp::kMgrlvlls)) text += managerLevels(levels->value);
    if (const DdmObject* mechanism = childOf(children, cp::kSecmec)) text += " SECMEC " + std::to_string(u16Of(mechanism->value));
    return text;
}

}  // namespace

std::string describeExchange(const DdmRequest& request, const std::vector<LoggedDss>& reply) {
    std::string text = describeRequest(request) + " ->";
    if (reply.empty()) return text + " nothing";
    for (std::size_t i = 0; i < reply.size(); ++i) {
        std::vector<DdmObject> objects;
        if (reply[i].objects) (void)splitObjects(*reply[i].objects, objects);
        text += i == 0 ? " [" : " | [";
        for (std::size_t j = 0; j < objects.size(); ++j) text += (j ? ", " : "") + describeObject(objects[j]);
        text += "]";
    }
    return text;
}

}  // namespace halixsim::ddm
