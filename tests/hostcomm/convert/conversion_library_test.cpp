#include "convert/conversion_library.h"

#include <gtest/gtest.h>

#include "base/exceptions.h"
#include "base/message_text.h"
#include "base/network_types.h"
#include "support/log_file.h"

namespace hlx {
namespace {

// Loading the NLS library itself is tested through the exported functions
// (tests/conversion), where it is found next to libHLX4WVC9.so.

TEST(ConversionLibraryChoice, MissingEntryPointsCountAsUnloadableLibraries) {
    ConversionLibraryNames names;
    names.nls = "HLX4STYL.DLL";  // loads, but has no NLS entry points
    names.engine = "TKXNL.DLL";  // stands in for an engine that cannot bind FVDCXL_Convert
    EXPECT_THROW(loadConversionLibrary(kNetworkSna, names), DdmTranslationFailure);
}

TEST(ConversionLibraryChoice, NoLibraryLogsMessage188AndRaises) {
    ConversionLibraryNames names;
    names.nls = "NOSUCHNL.DLL";
    names.engine = "NOSUCHXL.DLL";
    for (int type : {kNetworkSna, kNetworkTcp}) {
        try {
            loadConversionLibrary(type, names);
            ADD_FAILURE() << "no exception";
        } catch (const DdmTranslationFailure& e) {
            EXPECT_EQ(e.errorId(), 188);
            const std::string text = diag::messageText(188, {"Loading TKXAPI.DLL or HLX4CPXL.DLL failed."});
            EXPECT_EQ(e.text(), text);
            EXPECT_EQ(test::logText(test::errorLogLines().back()), text);
        }
    }
}

TEST(ConversionLibraryChoice, TcpNeverLoadsTheNlsLibrary) {
    ConversionLibraryNames names;
    names.engine = "NOSUCHXL.DLL";  // the NLS names stay loadable
    EXPECT_THROW(loadConversionLibrary(kNetworkTcp, names), DdmTranslationFailure);
}

}  // namespace
}  // namespace hlx
