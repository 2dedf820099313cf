// Feeds random bytes to the reply receive loop the way the transport does:
// each receive hands out the next unit framed by its 2-byte LL (less the high
// bit), or whatever is left, in a buffer of exactly that size.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/exceptions.h"
#include "ddm/objects/ddm_code_points.h"
#include "ddm/session/reply_effects.h"
#include "ddm/stream/ddm_transfer.h"
#include "ddm_fuzz_sandbox.h"

using namespace hlx::ddm;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ddmfuzz::prepare("ddm_dss_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::size_t position = 0;
    auto receive = [&](DsItem& item, DecodeContext& context) -> int {
        if (position >= size) return 1054;
        const std::size_t remaining = size - position;
        std::size_t unit = remaining;
        if (remaining >= 2) unit = std::clamp<std::size_t>(readU2(data + position) & 0x7FFF, 1, remaining);
        std::vector<unsigned char> buffer(data + position, data + position + unit);
        position += unit;
        U4 offset = 0;
        item.decompose(buffer.data(), static_cast<U4>(buffer.size()), offset, context);
        return 0;
    };
    try {
        DecodeContext context;
        DdmReplyList reply;
        // The request's correlation: that of the first DSS, so that the
        // check passes often enough to reach the objects behind it.
        ReplyCorrelation correlation({size >= 6 ? readU2(data + 4) : U2{0}});
        if (receiveReply(reply, receive, context, correlation) == 0) {
            (void)reply.hasError();
            for (U2 codePoint : {cp::kSvrcod, cp::kRecordData, cp::kIoFeedback, cp::kOpenFeedback, cp::kExcsatrd}) {
                (void)reply.findCodePoint(codePoint);
            }
            for (std::size_t i = 0; i < reply.count(); ++i) (void)reply.dss(i).clone();
            applyReplyEffects(reply, hlx::diag::errorLog());
        }
    } catch (const hlx::WvccException&) {
        // Malformed bytes and refused host messages end the receive.
    }
    return 0;
}
