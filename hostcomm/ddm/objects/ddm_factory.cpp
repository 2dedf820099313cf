/*
 * Maps the code point of a received object to an empty object of the matching class, which still
 * has to be decomposed to get its content. createDdmObject reads the code point from the buffer
 * and asks createRegisteredObject, which tries reply messages, reply data and two special classes
 * before the table of scalars. A code point that none of them claims still gets an object, so
 * createDdmObject does not return null for it.
 */
#include "ddm/objects/ddm_factory.h"

#include <string>

#include "base/message_numbers.h"
#include "ddm/codec/ds_bounds.h"
#include "ddm/codec/ds_reply_items.h"
#include "ddm/objects/ddm_mgrlvlls.h"
#include "ddm/objects/ddm_orrinmsgrm.h"
#include "ddm/objects/ddm_parameters.h"
#include "ddm/objects/ddm_reply_message.h"
#include "ddm/objects/ddm_unknown_object.h"

namespace hlx::ddm {

namespace {

// The value item starts out default-constructed; its kind decides how the content bytes are held.
template <class Item>
std::unique_ptr<DsItem> scalar(U2 codePoint) {
    return std::make_unique<DdmScalar>(codePoint, std::make_unique<Item>());
}

// Scalars received in replies, by code point.
std::unique_ptr<DsItem> createScalar(U2 codePoint) {
    switch (codePoint) {
        case 0x110B:
        case 0x111A:
        case 0x111D:
            return scalar<DsU4Item>(codePoint);
        case 0x110E:
        case cp::kDclnam:
        case cp::kSrvclsnm:
        case cp::kSrvdgn:
        case cp::kSrvrlslv:
        case cp::kExtnam:
        case cp::kSrvnam:
        case 0x144A:
        case cp::kMessageReplacement:
        case cp::kMessageFile:
        case cp::kMessageId:
        case cp::kMessageType:
        case cp::kFileAttribute:
            return scalar<DsCharItem>(codePoint);
        case cp::kSecchkcd:
        case cp::kUowdsp:
            return scalar<DsU1Item>(codePoint);
        case cp::kSvrcod:
        case 0x114E:
        case cp::kSecmec:
            return scalar<DsU2Item>(codePoint);
        case 0x115B:
        case 0x115C:
            return scalar<DsBoolItem>(codePoint);
        case cp::kSectkn:
        case cp::kRecordData:
            return scalar<DsRawItem>(codePoint);
        // The two error codes share a class and differ in the message number stored at
        // construction, so the report needs no second look at the code point.
        case cp::kSynerrcd:
            return std::make_unique<DdmLoggedErrorCode>(codePoint, msg::kDdmSyntaxError);
        case cp::kPrccnvcd:
            return std::make_unique<DdmLoggedErrorCode>(codePoint, msg::kDdmProtocolError);
        case cp::kNoValueAttribute:
            return std::make_unique<DdmNoValueAttribute>();
        case cp::kMessageText:
            return scalar<DsVaryingTextItem>(codePoint);
        case cp::kIoFeedback:
            return scalar<DsIoFeedbackItem>(codePoint);
        case cp::kOpenFeedback:
            return scalar<DsOpenFeedbackItem>(codePoint);
        case DdmUnknownObject::kCodePoint:
            return std::make_unique<DdmUnknownObject>();
        default:
            // Null makes createDdmObject fall back to an unknown object.
            return nullptr;
    }
}
}  // namespace

std::unique_ptr<DsItem> createRegisteredObject(U2 codePoint) {
    // The name doubles as the test: a null name means the code point is not one of the plain reply
    // messages.
    if (const char* name = replyMessageName(codePoint)) return std::make_unique<DdmReplyMessage>(codePoint, name);
    if (isReplyDataCodePoint(codePoint)) return std::make_unique<DdmReplyData>(codePoint);
    if (codePoint == cp::kOrrinmsgrm) return std::make_unique<DdmOrrinmsgrm>();
    if (codePoint == cp::kMgrlvlls) return std::make_unique<DdmMgrlvlls>();
    return createScalar(codePoint);
}

std::unique_ptr<DsItem> createDdmObject(const unsigned char* buffer, U4 size, U4 offset) {
    // Covers LL and code point before the read at offset + 2; with only 3 bytes left, the object
    // is refused.
    requireBytes("DDM object header", size, offset, 4);
    const U2 codePoint = readU2(buffer + offset + 2);
    if (auto object = createRegisteredObject(codePoint)) return object;
    return DdmUnknownObject::standingInFor(codePoint);
}

}  // namespace hlx::ddm
