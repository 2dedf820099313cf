#pragma once
// One host API call: the parameters packed back to back into a data block in
// host form (characters blank-padded in the host CCSID, integers 4-byte
// big-endian), described by a parameter descriptor, run as the host program
// "*LIBL/<api>" on the current server through WVCC_Run_Server_Pgm, and the
// error-code structure handed back to the caller in workstation form.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hlx4hapi.h"
#include "hlx4wvc9.h"
#include "platform/guarded_call.h"

namespace hlx::hapi {

inline constexpr std::size_t kErrorCodeLength = 116;
inline constexpr std::size_t kMaxParameters = 25;

class ApiCall {
public:
    explicit ApiCall(std::string apiName);

    // Parameters in the API's order; each returns its index. A receiver is
    // output only, every other parameter input and output.
    std::size_t receiver(std::size_t length);
    std::size_t binary(std::int32_t value);
    // At most `length` characters of text (NULL: none), blank-padded; an
    // all-blank field takes `defaultText`. Converted to the host CCSID by run().
    std::size_t text(const char* text, std::size_t length, const char* defaultText = nullptr);
    // Bytes sent as they are.
    std::size_t bytes(const void* data, std::size_t length);
    // The 116-byte error code with the caller's bytes provided (0 without one).
    std::size_t errorCode(error_code* callerErrorCode);

    // The number of parameters sent (the leading ones; default: all).
    void sendFirst(std::size_t count) { sendCount_ = count; }

    // Fetches the host CCSID, converts the character parameters, runs the
    // program, hands back the error code. Returns the call's return code;
    // apiRtnCode holds the result of the last libHLX4WVC9.so call.
    int run();

    // After run(): whether the program ran (apiRtnCode 0), and where output
    // parameter `index` came back in the data block (nullptr when it did not).
    bool ran() const { return ran_; }
    unsigned char* output(std::size_t index, std::size_t expectedLength);
    std::uint16_t hostCcsid() const { return ccsid_; }

private:
    struct Parameter {
        std::size_t offset;
        std::size_t length;
        std::uint16_t usage;
        bool isText;
    };
    std::size_t add(const void* data, std::size_t length, std::uint16_t usage, bool isText);
    int handBackErrorCode();

    std::string program_;
    std::vector<unsigned char> data_;
    std::vector<Parameter> parameters_;
    std::vector<std::uint16_t> descriptor_;
    std::size_t sendCount_ = SIZE_MAX;
    std::size_t errorCodeIndex_ = SIZE_MAX;
    error_code* callerErrorCode_ = nullptr;
    std::uint16_t ccsid_ = 0;
    bool ran_ = false;
};

// Counts the parameters that are given (a non-null pointer or a non-zero
// integer): the call sends that many, from the first, so that trailing
// optional parameters left out are not sent.
template <typename... Given>
std::size_t countGiven(const Given&... given) {
    return (std::size_t{0} + ... + (given ? std::size_t{1} : std::size_t{0}));
}

// Runs `body` (returning the call's code) for the exported `function` so
// that nothing escapes: memory exhausted gives 7, any other failure 3; either
// is logged with the function's name (platform/guarded_call.h).
template <typename Body>
int guarded(const char* function, Body&& body) noexcept {
    return platform::guardedCall<3>(function, &WVCR_Log_Error_Message, body);
}

// Big-endian 4-byte integers of host data, and native ones of receivers in
// workstation form (unaligned).
std::int32_t readHost32(const unsigned char* at);
void writeHost32(unsigned char* at, std::int32_t value);
std::int32_t readNative32(const unsigned char* at);
void writeNative32(unsigned char* at, std::int32_t value);

// The longest server name, and the longest name of a server list request.
inline constexpr std::size_t kServerNameMax = 256;

}  // namespace hlx::hapi
