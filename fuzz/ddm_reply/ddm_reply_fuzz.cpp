// Wraps random bytes in a reply DSS header (the first byte picks the format)
// and decomposes it; then runs the reply error test, the lookups, the value
// access and clone over what was built.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/exceptions.h"
#include "ddm/objects/ddm_code_points.h"
#include "ddm/objects/ddm_scalar.h"
#include "ddm/session/reply_effects.h"
#include "ddm/stream/ddm_reply_list.h"
#include "ddm_fuzz_sandbox.h"

using namespace hlx::ddm;

namespace {

void touchValues(DsItem& item) {
    if (auto* scalar = dynamic_cast<DdmScalar*>(&item)) {
        (void)scalar->asU1();
        (void)scalar->asU2();
        (void)scalar->asU4();
        (void)scalar->text();
    }
    if (auto* compound = dynamic_cast<CompoundDsItem*>(&item)) {
        for (const auto& child : compound->children()) touchValues(*child);
    }
    (void)item.getLength();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    ddmfuzz::prepare("ddm_reply_fuzz");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t objects = std::min<std::size_t>(size - 1, 0x7FFF - 6);
    std::vector<unsigned char> buffer(6 + objects);
    writeU2(buffer.data(), static_cast<U2>(buffer.size()));
    buffer[2] = 0xD0;
    buffer[3] = data[0] & 0x73;  // type and flags, never continued
    writeU2(buffer.data() + 4, 1);
    std::copy(data + 1, data + 1 + objects, buffer.begin() + 6);
    try {
        auto dss = DdmDss::forReceiving();
        U4 offset = 0;
        DecodeContext context;
        dss->decompose(buffer.data(), static_cast<U4>(buffer.size()), offset, context);
        touchValues(*dss);
        DdmReplyList reply;
        reply.add(std::move(dss));
        (void)reply.hasError();
        for (U2 codePoint : {cp::kSvrcod, cp::kMessageId, cp::kSecchkcd, cp::kUowdsp, cp::kMgrlvlls}) {
            (void)reply.findCodePoint(codePoint);
        }
        auto copy = reply.dss(0).clone();
        touchValues(*copy);
        applyReplyEffects(reply, hlx::diag::errorLog());
    } catch (const hlx::WvccException&) {
        // Malformed bytes and refused host messages are refused cleanly.
    }
    return 0;
}
