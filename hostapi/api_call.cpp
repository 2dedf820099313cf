/*
 * Packs the parameters of one host program call into a single block, runs the program and reads
 * the results from the same block. The adding methods append to data_ and parameters_ in call
 * order; run() then converts the texts in place, builds the descriptor and makes the call, after
 * which output() finds results through the descriptor as the call left it. The server, its CCSID
 * and the message area come from the shared HapiState. Parameters must be added before run(), and
 * since run() converts texts in place, an object serves one call.
 */
#include "api_call.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "hapi_state.h"
#include "hlx4wvc9.h"
#include "return_codes.h"

extern "C" {
HLX4HAPI_API int apiRtnCode = 0;
HLX4HAPI_API int HapiRC = 0;
}

namespace hlx::hapi {

namespace {
constexpr std::uint16_t kUsageOutput = 2;
constexpr std::uint16_t kUsageInputOutput = 3;
// Offsets and lengths of the descriptor are 16-bit words.
constexpr std::size_t kMaxDataBlock = 0xFFFF;
}  // namespace

std::int32_t readHost32(const unsigned char* at) {
    // Each byte is widened to unsigned before its shift, so a high first byte can't overflow a
    // signed int: FF FF FF FE gives -2.
    return static_cast<std::int32_t>((std::uint32_t{at[0]} << 24) | (std::uint32_t{at[1]} << 16) |
                                     (std::uint32_t{at[2]} << 8) | std::uint32_t{at[3]});
}

void writeHost32(unsigned char* at, std::int32_t value) {
    const auto v = static_cast<std::uint32_t>(value);
    at[0] = static_cast<unsigned char>(v >> 24);
    at[1] = static_cast<unsigned char>(v >> 16);
    at[2] = static_cast<unsigned char>(v >> 8);
    at[3] = static_cast<unsigned char>(v);
}

std::int32_t readNative32(const unsigned char* at) {
    std::int32_t value;
    std::memcpy(&value, at, 4);
    return value;
}

void writeNative32(unsigned char* at, std::int32_t value) { std::memcpy(at, &value, 4); }

ApiCall::ApiCall(std::string apiName) : program_("*LIBL/" + std::move(apiName)) {}

// Parameters are remembered by offset, not pointer, because a later resize may move the block.
// Without data the new bytes stay zero, which is how a receiver starts out.
std::size_t ApiCall::add(const void* data, std::size_t length, std::uint16_t usage, bool isText) {
    const std::size_t offset = data_.size();
    data_.resize(offset + length, 0);
    if (data && length) std::memcpy(data_.data() + offset, data, length);
    parameters_.push_back({offset, length, usage, isText});
    return parameters_.size() - 1;
}

std::size_t ApiCall::receiver(std::size_t length) { return add(nullptr, length, kUsageOutput, false); }

std::size_t ApiCall::binary(std::int32_t value) {
    unsigned char bytes[4];
    writeHost32(bytes, value);
    return add(bytes, 4, kUsageInputOutput, false);
}

// strnlen stops at `length`, so a text that fills the field needs no NUL. The default also
// replaces a text made only of blanks: length 10 with "" and "*LIBL" gives "*LIBL" and five
// blanks.
std::size_t ApiCall::text(const char* text, std::size_t length, const char* defaultText) {
    std::string field(length, ' ');
    if (text) field.replace(0, strnlen(text, length), text, strnlen(text, length));
    if (defaultText && field.find_first_not_of(' ') == std::string::npos)
        field.replace(0, strnlen(defaultText, length), defaultText, strnlen(defaultText, length));
    return add(field.data(), length, kUsageInputOutput, true);
}

std::size_t ApiCall::bytes(const void* data, std::size_t length) {
    return add(data, length, kUsageInputOutput, false);
}

// Only bytesProvided is taken from the caller; the rest goes out as zeros. The pointer is kept and
// written through by run(), so the structure must live until then.
std::size_t ApiCall::errorCode(error_code* callerErrorCode) {
    unsigned char block[kErrorCodeLength] = {};
    if (callerErrorCode) writeHost32(block, callerErrorCode->bytesProvided);
    callerErrorCode_ = callerErrorCode;
    errorCodeIndex_ = add(block, kErrorCodeLength, kUsageInputOutput, false);
    return errorCodeIndex_;
}

int ApiCall::run() {
    HapiState& s = state();
    U2 ccsid = 0;
    apiRtnCode = WVCC_Get_Server_CCSID(s.currentServer.c_str(), &ccsid);
    if (apiRtnCode != 0) return setApiRC(apiRtnCode);
    ccsid_ = s.hostCcsid = ccsid;

    const std::size_t count = std::min(sendCount_, parameters_.size());
    // The size check covers the whole block, even parameters sendFirst leaves out, because the
    // descriptor's 16-bit words must hold each offset and length.
    if (data_.size() > kMaxDataBlock || count > kMaxParameters) return setApiRC(1);
    for (const Parameter& p : parameters_) {
        if (!p.isText) continue;
        apiRtnCode = WVCR_Convert_BPString_To_Ccsid(reinterpret_cast<char*>(data_.data() + p.offset),
                                                    static_cast<int>(p.length), ccsid);
        if (apiRtnCode != 0) return setApiRC(apiRtnCode);
    }
    // Without parameters the vector could hand over a null pointer; one byte gives the call a real
    // block.
    if (data_.empty()) data_.push_back(0);

    // Two header words, then offset, length and usage for each parameter. A 100-byte receiver
    // followed by a binary gives 104, 2, then 0, 100, 2 and 100, 4, 3.
    descriptor_.assign(2 + 3 * parameters_.size(), 0);
    descriptor_[0] = static_cast<std::uint16_t>(data_.size());
    descriptor_[1] = static_cast<std::uint16_t>(count);
    for (std::size_t i = 0; i < parameters_.size(); ++i) {
        descriptor_[2 + 3 * i] = static_cast<std::uint16_t>(parameters_[i].offset);
        descriptor_[3 + 3 * i] = static_cast<std::uint16_t>(parameters_[i].length);
        descriptor_[4 + 3 * i] = parameters_[i].usage;
    }

    resetMessageArea(s.messageArea.data());
    apiRtnCode = WVCC_Run_Server_Pgm(program_.c_str(), s.currentServer.c_str(), descriptor_.data(), data_.data(),
                                     s.messageArea.data());
    // ran_ is still false on this return, so output() gives nullptr after a failed call.
    if (apiRtnCode != 0) return apiOrMessageCode(apiRtnCode, s.messageArea.data());
    ran_ = true;
    return handBackErrorCode();
}

unsigned char* ApiCall::output(std::size_t index, std::size_t expectedLength) {
    if (!ran_ || descriptor_.size() < 2) return nullptr;
    // The descriptor now describes the parameters that came back, in order.
    if (index >= descriptor_[1] || 4 + 3 * index >= descriptor_.size()) return nullptr;
    // Index 1 reads words 5 and 6. These values come back from the call, so they are checked
    // against the expected length and the block's end before a pointer is formed.
    const std::size_t offset = descriptor_[2 + 3 * index], length = descriptor_[3 + 3 * index];
    if (length != expectedLength || offset + length > data_.size()) return nullptr;
    return data_.data() + offset;
}

int ApiCall::handBackErrorCode() {
    // An error code that was never added has index SIZE_MAX, so this one comparison covers both
    // that case and one cut off by sendFirst.
    if (!callerErrorCode_ || errorCodeIndex_ >= std::min(sendCount_, parameters_.size())) return kOk;
    unsigned char* block = output(errorCodeIndex_, kErrorCodeLength);
    if (!block) return setApiRC(1);
    error_code result{};
    result.bytesProvided = callerErrorCode_->bytesProvided;
    result.bytesAvailable = readHost32(block + 4);
    std::memcpy(result.exceptionId, block + 8, sizeof result.exceptionId);
    result.reserved = static_cast<char>(block[15]);
    std::memcpy(result.exceptionData, block + 16, sizeof result.exceptionData);
    int code = kOk;
    // Zero available bytes means no exception was reported, and the texts stay unconverted.
    // Otherwise the exception ID, once in workstation form, decides the return code through
    // setMsgRC.
    if (result.bytesAvailable > 0) {
        WVCR_Convert_BPString_From_Ccsid(result.exceptionId, sizeof result.exceptionId, ccsid_);
        WVCR_Convert_BPString_From_Ccsid(result.exceptionData, sizeof result.exceptionData, ccsid_);
        code = setMsgRC(std::string(result.exceptionId, sizeof result.exceptionId));
    }
    *callerErrorCode_ = result;
    return code;
}

}  // namespace hlx::hapi
