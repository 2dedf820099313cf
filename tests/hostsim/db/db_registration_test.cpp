// The database layer's families of commands and their messages register
// beside the host model's: with both linked, no name and no message is
// there twice (a host-only test binary cannot see the database's).
#include <gtest/gtest.h>

#include "host_programs.h"
#include "message_catalog.h"

namespace halixsim {
namespace {

TEST(DatabaseRegistrationTest, EveryCommandAndMessageIsRegisteredOnce) {
    EXPECT_EQ(ProgramRegistry::builtIn().duplicates(), std::vector<std::string>{});
    EXPECT_EQ(conflictingMessages(), std::vector<std::string>{});
}

}  // namespace
}  // namespace halixsim
