/*
 * Runs a host program once on a request block and the data block behind it, checks that both come
 * back in the same layout, and maps a failed run to a return code.
 */
#include "tool_program_run.h"

#include "hlx/tool_programs.h"
#include "hlx4hapi.h"
#include "hlx4wvc9.h"
#include "recl_return_codes.h"
#include "recl_state.h"

namespace hlx::recl {

int runToolProgram(const std::string& program, std::vector<unsigned char>& area, int dataUsage) {
    constexpr auto kRequest = static_cast<U2>(HLX_TOOL_REQUEST_LENGTH);
    // The data block needs at least one byte, and the descriptor holds sizes in 16 bits, so the
    // whole area may not pass 65535.
    if (area.size() <= kRequest || area.size() > 0xFFFF) return kFailed;
    const auto blockSize = static_cast<U2>(area.size() - kRequest);
    U2 descriptor[2 + 3 * HLX_TOOL_PARAMETER_COUNT] = {
        static_cast<U2>(area.size()), HLX_TOOL_PARAMETER_COUNT, 0, kRequest, WVCC_USAGE_INPUT_OUTPUT,
        kRequest, blockSize, static_cast<U2>(dataUsage)};
    unsigned char messages[kMessageAreaSize];
    resetMessageArea(messages);
    apiRtnCode = WVCC_Run_Server_Pgm(program.c_str(), currentServer().c_str(), descriptor, area.data(), messages);
    if (apiRtnCode != 0) {
        const int code = runCode(apiRtnCode, messages);
        ResetLIBL(HLX_TOOL_PRODUCT_LIBRARY, code);
        return code;
    }
    // The call can rewrite the descriptor; callers read `area` at fixed offsets, so moved or
    // resized blocks are refused.
    if (descriptor[1] != HLX_TOOL_PARAMETER_COUNT || descriptor[2] != 0 || descriptor[3] != kRequest ||
        descriptor[5] != kRequest || descriptor[6] != blockSize)
        return kBadReply;
    return kOk;
}

}  // namespace hlx::recl
