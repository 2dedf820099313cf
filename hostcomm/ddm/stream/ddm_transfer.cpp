/*
 * Moves a request chain out and its reply DSSs in through the caller's two callbacks. sendChain
 * chooses between one write, one write per DSS and segments purely by length. For replies, a
 * ReplyCorrelation built from the request chain goes to receiveReply, whose loop checks each DSS
 * against it before gathering segments and adding the DSS to the reply list. Transport return
 * codes travel back unchanged, while malformed or uncorrelated replies leave as exceptions.
 */
#include "ddm/stream/ddm_transfer.h"

#include <vector>

#include "base/error_log.h"
#include "base/message_numbers.h"
#include "base/message_text.h"
#include "ddm/codec/ds_bounds.h"
#include "ddm/stream/ddm_dss_segment.h"

namespace hlx::ddm {

namespace {
constexpr U4 kSegmentThreshold = 0x8000;

// A DSS that composes to 40000 bytes has 39998 left after its LL: one segment of 32765 with more
// set, then one of 7233 without.
int sendInSegments(const DdmDss& dss, const DsSend& send) {
    std::vector<unsigned char> buffer(dss.getLength());
    U4 length = 0;
    dss.compose(buffer.data(), length);
    U4 position = 2;  // the DSS's own LL is not sent
    while (position < length) {
        const U4 remaining = length - position;
        const bool more = remaining > DdmDssSegment::kMaxData;
        const U4 count = more ? DdmDssSegment::kMaxData : remaining;
        DdmDssSegment segment(buffer.data() + position, count, more);
        // The first piece stands in for the DSS's LL: 0xFFFF says "continued".
        if (int rc = send(segment); rc != 0) return rc;
        position += count;
    }
    return 0;
}
}  // namespace

int sendChain(const DdmChain& chain, const DsSend& send) {
    if (chain.getLength() < kSegmentThreshold) return send(chain);
    for (std::size_t i = 0; i < chain.count(); ++i) {
        const DdmDss& dss = *chain.dss(i);
        const int rc = dss.getLength() < kSegmentThreshold ? send(dss) : sendInSegments(dss, send);
        if (rc != 0) return rc;
    }
    return 0;
}

ReplyCorrelation::ReplyCorrelation(const DdmChain& request) {
    for (std::size_t i = 0; i < request.count(); ++i) {
        const U2 correlation = request.dss(i)->getCorrelation();
        if (requests_.empty() || requests_.back() != correlation) requests_.push_back(correlation);
    }
}

// Searches by position from the current request, not by numeric order, so a chain numbered 32766,
// 0 still matches after the counter wraps. Entries passed over are not searched again, and a
// refusal leaves current_ where it was.
bool ReplyCorrelation::accepts(U2 correlation) {
    for (std::size_t i = current_; i < requests_.size(); ++i) {
        if (requests_[i] == correlation) {
            current_ = i;
            return true;
        }
    }
    return false;
}

namespace {
// Logs the refusal itself, because the handler in receiveReply catches only DdmMalformedObject.
[[noreturn]] void refuseUncorrelated(U2 received, U2 expected) {
    const std::string text =
        diag::messageText(msg::kReplyNotCorrelated, {std::to_string(received), std::to_string(expected)});
    diag::errorLog().writeLine(text);
    HLX_RAISE(DdmReplyNotCorrelated(text, msg::kReplyNotCorrelated));
}

int receiveDsses(DdmReplyList& reply, const DsReceive& receive, DecodeContext& context,
                 ReplyCorrelation& correlation) {
    for (;;) {
        auto dss = DdmDss::forReceiving();
        if (int rc = receive(*dss, context); rc != 0) return rc;
        if (!correlation.accepts(dss->getCorrelation())) refuseUncorrelated(dss->getCorrelation(), correlation.expected());
        if (dss->hasContinuation()) {
            DdmDssSegment segment;
            do {
                // Each pass decomposes into a fresh segment, so nothing of the previous one
                // carries over.
                segment = DdmDssSegment();
                if (int rc = receive(segment, context); rc != 0) return rc;
                dss->appendSegment(segment);
            } while (segment.moreFollows());
            dss->completeContinuation(context);
        }
        // Read before the move, after which dss must no longer be dereferenced.
        const bool chained = dss->isChained();
        reply.add(std::move(dss));
        if (!chained) return 0;
    }
}
}  // namespace

int receiveReply(DdmReplyList& reply, const DsReceive& receive, DecodeContext& context,
                 ReplyCorrelation& correlation) {
    try {
        return receiveDsses(reply, receive, context, correlation);
    } catch (const DdmMalformedObject& refused) {
        diag::errorLog().writeLine(diag::messageText(
            DdmMalformedObject::kErrorId, {std::to_string(refused.received()), std::to_string(refused.needed())}));
        throw;
    }
}

}  // namespace hlx::ddm
