#pragma once
// The start of every tool library target's input: byte 0 picks the request
// (bits 0-2), the host CCSID (bits 3-5) and the workstation code page (bits
// 6-7); byte 1 holds options of the request; the rest is the host's script
// (scripted_host.h).
#include <cstddef>
#include <cstdint>

#include "host_text_conversion.h"
#include "scripted_host.h"

namespace toolfuzz {

struct ToolInput {
    unsigned request = 0;
    std::uint8_t options = 0;
};

// Reads the first two bytes and starts the script on the rest with
// `setting` and the CCSID picked; false when the input is too short.
inline bool startInput(const std::uint8_t* data, std::size_t size, HostSetting setting, ToolInput& input) {
    static constexpr std::uint16_t kHostCcsids[] = {37, 273, 500, 930, 939, 13488, 37, 0};
    if (size < 2) return false;
    input.request = data[0] & 7;
    input.options = data[1];
    setting.ccsid = kHostCcsids[(data[0] >> 3) & 7];
    useWorkstationCodePage(data[0] >> 6);
    startScript(data + 2, size - 2, setting);
    return true;
}

}  // namespace toolfuzz
