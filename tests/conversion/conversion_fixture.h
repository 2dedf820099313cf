#pragma once
// Chooses the conversion library for a test process before the conversion
// service's first use: the host-access NLS library when the last network
// type set is SNA, the translation engine when it is TCP/IP.
#include <gtest/gtest.h>

#include "hlx4wvc9.h"
#include "platform/environment.h"

namespace hlx::test {

inline constexpr const char* kIcu1252 = "ibm-1252_P100-2000";
inline constexpr const char* kIcu37 = "ibm-37_P100-1995";

class NlsConversionTest : public ::testing::Test {
protected:
    void SetUp() override { WVCC_Set_Network_Type("SNAHOST", "*SNA"); }
};

}  // namespace hlx::test
