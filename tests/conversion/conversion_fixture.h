#pragma once
// Chooses the conversion library for a test process before the conversion
// service's first use: the host-access NLS library when the last network
// type set is SNA, the translation engine when it is TCP/IP.
#include <gtest/gtest.h>

#include <string>

#include "hlx4wvc9.h"
#include "platform/environment.h"

namespace hlx::test {

inline constexpr const char* kIcu1252 = "ibm-5348_P100-1997";  // Windows 1252
inline constexpr const char* kIcu37 = "ibm-37_P100-1995";

class NlsConversionTest : public ::testing::Test {
protected:
    void SetUp() override { WVCC_Set_Network_Type("SNAHOST", "*SNA"); }
};

// The conversion library of a test that runs with each of them.
enum class ConversionLibrary { kEngine, kNls };

// A test run once with the translation engine (over TCP/IP, the initial
// network type) and once with the host-access NLS library (over SNA). A
// workstation code page to test with is set before the conversion service's
// first use, which reads it once.
class BothLibraries : public ::testing::TestWithParam<ConversionLibrary> {
protected:
    void SetUp() override {
        if (GetParam() == ConversionLibrary::kNls) WVCC_Set_Network_Type("SNAHOST", "*SNA");
    }
    bool engine() const { return GetParam() == ConversionLibrary::kEngine; }
};

inline std::string libraryName(const ::testing::TestParamInfo<ConversionLibrary>& info) {
    return info.param == ConversionLibrary::kEngine ? "Engine" : "Nls";
}

#define HLX_WITH_BOTH_LIBRARIES(suite)                                                                      \
    INSTANTIATE_TEST_SUITE_P(Libraries, suite,                                                           \
                             ::testing::Values(ConversionLibrary::kEngine, ConversionLibrary::kNls), \
                             libraryName)

}  // namespace hlx::test
