// Feeds random bytes to the DDM server's request reader the way a client's
// connection would deliver them, then to the decoders of what a request
// carries: its parameters, control lists and the file control block.
#include <cstddef>
#include <cstdint>

#include "control_list.h"
#include "ddm_request_reader.h"
#include "open_request.h"

using namespace halixsim;
using namespace halixsim::ddm;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    BufferSource source(Bytes(data, data + size));
    ReaderLimits limits;
    limits.maxChainBytes = 1u << 16;
    limits.maxDssPerChain = 64;
    for (int chains = 0; chains < 64; ++chains) {
        RequestChain chain = readRequestChain(source, limits);
        for (const auto& request : chain.requests) {
            if (request.fault) continue;
            std::vector<DdmObject> parameters;
            if (splitObjects(request.command.value, parameters)) continue;
            for (const auto& p : parameters) {
                if (p.codePoint == 0xD105) (void)parseControlList(p.value);
                if (p.codePoint == 0xD11F) {
                    std::string why;
                    bool unknown = false;
                    (void)parseOpenRequest(p.value, why, unknown);
                }
            }
        }
        if (chain.status != RequestChain::Status::kOk) break;
    }
    return 0;
}
