#pragma once
// The ICU converter the tests compare a code page with: ICU's own "ibm-N"
// alias, except where ICU has no converter of that number (1027 is the
// single-byte part of ibm-939) and for the Windows code page 1252 (with the
// euro sign: ICU's ibm-5348).
#include <cstdint>
#include <string>
#include <vector>

namespace hlx::test {

inline std::string icuNameFor(std::uint32_t codePage) {
    if (codePage == 1027) return "ibm-939";
    if (codePage == 1252) return "ibm-5348_P100-1997";
    return "ibm-" + std::to_string(codePage);
}

inline const std::vector<std::uint32_t> kHostSingleByte = {37,   273,  277,  278,  280,  284,  285,  290,
                                                           297,  500,  871,  875,  1027, 1047, 1140, 1141,
                                                           1142, 1143, 1144, 1145, 1146, 1147, 1148, 1149};
inline const std::vector<std::uint32_t> kWorkstationSingleByte = {1252, 850, 437, 819};

}  // namespace hlx::test
