/*
 * Rewrites the caller's buffer and descriptor to describe the outputs alone, after checking the
 * reply against the descriptor's old count and total. A refusal logs and raises, leaving both
 * untouched.
 */
#include "remotecall/output_parameters.h"

#include <cstring>

#include "base/error_log.h"
#include "base/exceptions.h"

namespace hlx::remotecall {

void refuseCall(const std::string& program, const std::string& why) {
    const std::string text = "The call of program " + program + " was refused: " + why;
    diag::errorLog().writeLine(text);
    HLX_RAISE(WvccException(text, 3));
}

void unpackOutputs(const std::string& program, const std::vector<hostconn::OutputItem>& outputs,
                   ParameterDescriptor& descriptor, unsigned char* data) {
    if (outputs.size() > descriptor.count())
        refuseCall(program, "the reply holds " + std::to_string(outputs.size()) + " output parameters, the descriptor " +
                                std::to_string(descriptor.count()));
    // Summed in 64 bits so that large lengths cannot wrap past the check. The total is a 16-bit
    // word, so a sum that passes also fits the casts to 16 bits below.
    std::uint64_t needed = 0;
    for (const auto& item : outputs) needed += item.outputLength;
    if (needed > descriptor.total())
        refuseCall(program, "the reply holds " + std::to_string(needed) + " bytes of output, the data buffer " +
                                std::to_string(descriptor.total()));
    // Offsets follow from the output lengths, not from the data received: lengths 10 and 4 give
    // offsets 0 and 10 and a total of 14, even if the first item brought only 3 bytes and 7 zeros
    // fill it up.
    std::uint32_t running = 0;
    for (std::size_t i = 0; i < outputs.size(); ++i) {
        const auto& item = outputs[i];
        std::memcpy(data + running, item.data.data(), item.data.size());
        std::memset(data + running + item.data.size(), 0, item.outputLength - item.data.size());
        descriptor.setPlace(i, {static_cast<std::uint16_t>(running), static_cast<std::uint16_t>(item.outputLength),
                                item.usage});
        running += item.outputLength;
    }
    descriptor.setCount(static_cast<std::uint16_t>(outputs.size()));
    descriptor.setTotal(static_cast<std::uint16_t>(running));
}

}  // namespace hlx::remotecall
