// The bounded reader of the byte codec.
#include <gtest/gtest.h>

#include "byte_codec.h"

namespace halixsim {
namespace {

TEST(HostsimUnitTest, ReaderRefusesToReadPastTheEnd) {
    Bytes data = {0, 0, 0, 9, 1};
    ByteReader reader(data);
    EXPECT_EQ(reader.u32(), 9u);
    EXPECT_THROW(reader.u16(), MalformedRequest);
    EXPECT_THROW(reader.bytes(2), MalformedRequest);
    EXPECT_EQ(reader.u8(), 1);
    EXPECT_THROW(reader.sub(1), MalformedRequest);
    EXPECT_THROW(ByteReader(data).u16At(4), MalformedRequest);
}

}  // namespace
}  // namespace halixsim
