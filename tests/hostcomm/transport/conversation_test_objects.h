#pragma once
// Test-only units for the conversation tests: a request of given bytes and a
// reply that reads its own length prefix (2 or 4 bytes, big-endian, counting
// itself) like the host's reply objects do.
#include <cstring>
#include <string>
#include <vector>

#include "base/error_log.h"
#include "base/exceptions.h"
#include "transport/wire_units.h"

namespace hlx::test {

class TestRequest : public OutgoingUnit {
public:
    explicit TestRequest(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}
    // A request of `length` bytes whose first two carry the length.
    static TestRequest ofLength(std::size_t length) {
        std::vector<unsigned char> bytes(length);
        for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<unsigned char>(i * 7);
        return TestRequest(std::move(bytes));
    }
    void writeInto(unsigned char* buffer) const override {
        if (!bytes_.empty()) std::memcpy(buffer, bytes_.data(), bytes_.size());
    }
    std::uint32_t wireLength() const override { return static_cast<std::uint32_t>(bytes_.size()); }
    const std::vector<unsigned char>& bytes() const { return bytes_; }

private:
    std::vector<unsigned char> bytes_;
};

// Reads the length prefix at the offset. Strict (the default), it refuses a
// length that runs past the received bytes as the host's objects do: logs
// 175 and raises WvccCommException 175. Trusting, it advances the offset by
// the declared length and `overread` bytes more but copies only the bytes
// that are there (to reach the conversation's own check of a reply shorter
// than its contents).
class TestReply : public IncomingUnit {
public:
    explicit TestReply(int lengthBytes = 2, bool trusting = false, std::uint32_t overread = 0)
        : lengthBytes_(lengthBytes), trusting_(trusting), overread_(overread) {}
    void readFrom(const unsigned char* buffer, std::uint32_t size, std::uint32_t& offset) override {
        ++decomposeCalls;
        if (offset > size || size - offset < static_cast<std::uint32_t>(lengthBytes_)) refuse(size, offset);
        std::uint32_t declared = 0;
        for (int i = 0; i < lengthBytes_; ++i) declared = (declared << 8) | buffer[offset + i];
        const std::uint32_t available = size - offset;
        if (declared < static_cast<std::uint32_t>(lengthBytes_)) refuse(size, offset);
        if (declared > available && !trusting_) refuse(size, offset);
        bytes.assign(buffer + offset, buffer + offset + std::min(declared, available));
        offset += declared + overread_;
    }
    std::vector<unsigned char> bytes;
    int decomposeCalls = 0;

private:
    [[noreturn]] void refuse(std::uint32_t size, std::uint32_t offset) {
        diag::errorLog().logMessage(175, {std::to_string(size), std::to_string(offset)});
        throw WvccCommException("malformed reply", 175);
    }
    int lengthBytes_;
    bool trusting_;
    std::uint32_t overread_;
};

// `length` bytes whose first `lengthBytes` hold `length` big-endian.
inline std::vector<unsigned char> replyBytes(std::size_t length, int lengthBytes = 2, std::size_t declared = 0) {
    std::vector<unsigned char> bytes(length);
    for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<unsigned char>(i * 13 + 1);
    const std::size_t value = declared ? declared : length;
    for (int i = 0; i < lengthBytes && i < static_cast<int>(length); ++i)
        bytes[i] = static_cast<unsigned char>(value >> (8 * (lengthBytes - 1 - i)));
    return bytes;
}

}  // namespace hlx::test
