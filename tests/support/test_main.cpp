// main() of every test program: each test process runs in a sandbox of its
// own (HLX_KEEP_SANDBOX=1 keeps it for a look afterwards).
#include <gtest/gtest.h>

#include "support/sandbox.h"

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    hlx::test::setUpSandbox();
    int result = RUN_ALL_TESTS();
    hlx::test::tearDownSandbox();
    return result;
}
