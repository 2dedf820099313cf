// An unexpected failure inside an exported function of libHLX4HAPI.so,
// libHLX4RECL.so or libHLX4IMPO.so - memory exhausted, or any other
// exception - returns the library's code and is written to FVDCERRS.LOG the
// way the run-time's guard writes one, with the function's name. The
// failure is injected by this program's operator new (allocation_faults.h).
#include <gtest/gtest.h>

#include <functional>

#include "allocation_faults.h"
#include "hlx4hapi.h"
#include "hlx4impo.h"
#include "hlx4recl.h"
#include "support/log_file.h"
#include "support/sandbox.h"

namespace hlx::test {
namespace {

struct GuardedFunction {
    const char* name;
    // Calls it so that its first allocation is the library's own (a text
    // longer than a short string holds).
    std::function<int()> call;
    int otherFailure;  // the library's code of any other failure
};

TEST(ToolGuards, AnInjectedFailureIsLoggedWithTheFunctionsNameAndReturnsTheLibrarysCode) {
    const std::string folder = sandboxPath("window definitions of the import");
    const GuardedFunction functions[] = {
        {"ShortenName",
         [] {
             char shortName[16];
             return ShortenName("A NAME LONGER THAN A SHORT STRING", shortName);
         },
         HAPI_RC_FAILED},
        // A file name the host cannot have: refused before any host call.
        {"RirOpenList", [] { return RirOpenList("FILE(HLXDATA/CUSTOMER-FILE) RCDNAME(CUSTR)", nullptr, 1, nullptr); },
         RECL_RC_FAILED},
        {"CreateFileName",
         [&] {
             char fileName[IMPO_FILE_NAME_SIZE];
             return CreateFileName("CUSTR", fileName, folder.c_str());
         },
         IMPO_RC_BAD_REPLY},
    };
    const struct {
        AllocationFault fault;
        const char* name;
    } failures[] = {{AllocationFault::kNoMemory, "memory exhausted"},
                    {AllocationFault::kOtherException, "another exception"}};
    for (const GuardedFunction& function : functions) {
        for (const auto& failure : failures) {
            SCOPED_TRACE(std::string(function.name) + ", " + failure.name);
            const std::size_t linesBefore = errorLogLines().size();
            armAllocationFault(failure.fault);
            const int code = function.call();
            armAllocationFault(AllocationFault::kNone);
            EXPECT_EQ(code, failure.fault == AllocationFault::kNoMemory ? 7 : function.otherFailure);
            const auto lines = errorLogLines();
            ASSERT_EQ(lines.size(), linesBefore + 1 + (linesBefore == 0 ? 1 : 0)) << "one line (and the banner)";
            EXPECT_EQ(logText(lines.back()), std::string("An unexpected exception was caught in ") + function.name +
                                                 "; the function returned with an error.");
        }
        // Nothing injected: the function runs to its own end, unlogged.
        const std::size_t linesBefore = errorLogLines().size();
        EXPECT_NE(function.call(), function.otherFailure);
        EXPECT_EQ(errorLogLines().size(), linesBefore) << function.name;
    }
}

}  // namespace
}  // namespace hlx::test
