/*
 * Builds the object tree of a request and reads the outcome from a reply tree. Both objects of a
 * request carry the same correlation, and the caller's items move into the tree behind their
 * count. The check only looks at a decoded reply, which keeps its items; messages are copied out.
 */
#include "remotecall/roc_request.h"

#include "ddm/codec/ds_int_items.h"

namespace hlx::roc {

namespace {

constexpr U2 kLeadingValue = 13;
constexpr U4 kHostFailure = 0x30000000;

}  // namespace

std::unique_ptr<RocEnvelope> rocRequest(U2 correlation, U4 requestCode, std::vector<std::unique_ptr<DsItem>> items) {
    auto body = std::make_unique<RocObject>(kRequestBody, correlation);
    body->add(std::make_unique<ddm::DsU2Item>(kLeadingValue));
    body->add(std::make_unique<RocBytesItem>(kNameItem));
    body->add(std::make_unique<ddm::DsU4Item>(requestCode));
    body->add(std::make_unique<ddm::DsU2Item>(static_cast<U2>(items.size())));
    for (auto& item : items) body->add(std::move(item));
    auto object = std::make_unique<RocObject>(kRequestObject, correlation);
    object->add(std::move(body));
    auto envelope = std::make_unique<RocEnvelope>();
    envelope->add(std::move(object));
    return envelope;
}

RocReplyCheck checkRocReply(RocEnvelope& reply) {
    RocReplyCheck check;
    DsItem* object = reply.findCodePoint(kReplyObject);
    DsItem* body = object ? object->findCodePoint(kReplyBody) : nullptr;
    if (!body) {
        check.result = 1;
        return check;
    }
    auto* failure = dynamic_cast<RocFailureItem*>(body->findCodePoint(kFailureItem));
    if (!failure) return check;
    // The OR keeps a host failure apart from 0 and 1 even when its return code is 0; return code 5
    // gives 0x30000005.
    check.result = kHostFailure | failure->returnCode();
    for (const auto& child : failure->children())
        if (auto* message = dynamic_cast<const RocMessageItem*>(child.get())) check.messages.push_back(message->message());
    return check;
}

}  // namespace hlx::roc
