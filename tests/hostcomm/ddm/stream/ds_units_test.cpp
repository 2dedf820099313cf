// Datastream objects as conversation units: composed straight into the send
// buffer, decomposed from the received bytes with the caller's context.
#include "ddm/stream/ds_units.h"

#include <gtest/gtest.h>

#include "base/exceptions.h"
#include "ddm/objects/ddm_orrinmsgrm.h"
#include "ddm/stream/ddm_chain.h"
#include "ddm/stream/ddm_session_requests.h"
#include "hostcomm/ddm/ddm_test_bytes.h"

namespace hlx::ddm {
namespace {

using test::Bytes;
using test::cat;
using test::composed;

TEST(ComposedUnit, WritesTheObjectsBytesAtTheBufferStart) {
    DssCorrelation correlation;
    DdmChain chain(correlation);
    buildCommit(chain);
    const ComposedUnit unit(chain);
    ASSERT_EQ(unit.wireLength(), chain.getLength());
    Bytes buffer(unit.wireLength(), 0xEE);
    unit.writeInto(buffer.data());
    EXPECT_EQ(buffer, composed(chain));
}

TEST(DecomposedUnit, TakesOneDssAtTheOffsetInTheContextsCcsid) {
    // Two DSSs in one buffer: a host message (identifier "A1" in CCSID 37
    // and 500 alike) and an empty reply.
    const Bytes wire = cat({{0, 16, 0xD0, 0x52, 0, 1, 0, 10, 0xD2, 0x01, 0, 6, 0xD1, 0x12, 0xC1, 0xF1},
                            {0, 6, 0xD0, 0x02, 0, 1}});
    DecodeContext context;
    context.datastreamCcsid = 37;
    auto first = DdmDss::forReceiving();
    DecomposedUnit unit(*first, context);
    std::uint32_t offset = 0;
    unit.readFrom(wire.data(), static_cast<std::uint32_t>(wire.size()), offset);
    EXPECT_EQ(offset, 16u);
    EXPECT_EQ(dynamic_cast<DdmOrrinmsgrm&>(*first->child(0)).messageId(), "A1");
    EXPECT_EQ(context.nesting, 0);

    auto second = DdmDss::forReceiving();
    DecomposedUnit next(*second, context);
    next.readFrom(wire.data(), static_cast<std::uint32_t>(wire.size()), offset);
    EXPECT_EQ(offset, wire.size());

    // A CCSID the converter does not serve is refused by the decoder.
    context.datastreamCcsid = 1208;
    auto third = DdmDss::forReceiving();
    DecomposedUnit refused(*third, context);
    offset = 0;
    EXPECT_THROW(refused.readFrom(wire.data(), static_cast<std::uint32_t>(wire.size()), offset), DdmUnsupportedCcsid);
}

}  // namespace
}  // namespace hlx::ddm
