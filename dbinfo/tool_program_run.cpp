#include "tool_program_run.h"

#include <cstring>

#include "hlx/tool_programs.h"
#include "hlx4hapi.h"
#include "hlx4recl.h"
#include "hlx4wvc9.h"
#include "recl_return_codes.h"
#include "recl_state.h"

namespace hlx::recl {

int runToolProgram(const std::string& program, std::vector<unsigned char>& area, int dataUsage) {
    constexpr auto kRequest = static_cast<U2>(HLX_TOOL_REQUEST_LENGTH);
    if (area.size() <= kRequest || area.size() > 0xFFFF) return kFailed;
    const auto blockSize = static_cast<U2>(area.size() - kRequest);
    // The descriptor and the message area are the process-wide lclParm and
    // ServerMsg, which the caller may read after the run.
    const U2 descriptor[2 + 3 * HLX_TOOL_PARAMETER_COUNT] = {
        static_cast<U2>(area.size()), HLX_TOOL_PARAMETER_COUNT, 0, kRequest, WVCC_USAGE_INPUT_OUTPUT,
        kRequest, blockSize, static_cast<U2>(dataUsage)};
    static_assert(sizeof descriptor <= sizeof lclParm && sizeof ServerMsg == kMessageAreaSize);
    std::memset(lclParm, 0, sizeof lclParm);
    std::memcpy(lclParm, descriptor, sizeof descriptor);
    lclParm_size = static_cast<int>(sizeof descriptor);
    resetMessageArea(ServerMsg);
    apiRtnCode = WVCC_Run_Server_Pgm(program.c_str(), currentServer().c_str(), lclParm, area.data(), ServerMsg);
    if (apiRtnCode != 0) {
        const int code = runCode(apiRtnCode, ServerMsg);
        ResetLIBL(HLX_TOOL_PRODUCT_LIBRARY, code);
        return code;
    }
    if (lclParm[1] != HLX_TOOL_PARAMETER_COUNT || lclParm[2] != 0 || lclParm[3] != kRequest ||
        lclParm[5] != kRequest || lclParm[6] != blockSize)
        return kBadReply;
    return kOk;
}

}  // namespace hlx::recl
