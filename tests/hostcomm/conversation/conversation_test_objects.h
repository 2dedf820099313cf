#pragma once
// Test-only datastream objects for the conversation tests: a request of
// given bytes and a reply that reads its own length prefix (2 or 4 bytes,
// big-endian, counting itself) like the host's reply objects do.
#include <cstring>
#include <string>
#include <vector>

#include "ddm/ds_item.h"
#include "diag/error_log.h"
#include "diag/exceptions.h"

namespace hlx::test {

class TestRequest : public ddm::DsItem {
public:
    explicit TestRequest(std::vector<unsigned char> bytes) : bytes_(std::move(bytes)) {}
    // A request of `length` bytes whose first two carry the length.
    static TestRequest ofLength(std::size_t length) {
        std::vector<unsigned char> bytes(length);
        for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<unsigned char>(i * 7);
        return TestRequest(std::move(bytes));
    }
    void compose(unsigned char* buffer, ddm::U4& offset) const override {
        if (!bytes_.empty()) std::memcpy(buffer + offset, bytes_.data(), bytes_.size());
        offset += static_cast<ddm::U4>(bytes_.size());
    }
    ddm::U4 getLength() const override { return static_cast<ddm::U4>(bytes_.size()); }
    const std::vector<unsigned char>& bytes() const { return bytes_; }

private:
    std::vector<unsigned char> bytes_;
};

// Reads the length prefix at the offset. Strict (the default), it refuses a
// length that runs past the received bytes as the host's objects do: logs
// 175 and raises WvccCommException 175. Trusting, it advances the offset by
// the declared length but copies only the bytes that are there (to reach the
// conversation's own check of a reply shorter than its contents).
class TestReply : public ddm::DsItem {
public:
    explicit TestReply(int lengthBytes = 2, bool trusting = false)
        : lengthBytes_(lengthBytes), trusting_(trusting) {}
    void decompose(const unsigned char* buffer, ddm::U4 size, ddm::U4& offset) override {
        ++decomposeCalls;
        if (offset > size || size - offset < static_cast<ddm::U4>(lengthBytes_)) refuse(size, offset);
        ddm::U4 declared = lengthBytes_ == 2 ? ddm::readU2(buffer + offset) : ddm::readU4(buffer + offset);
        const ddm::U4 available = size - offset;
        if (declared < static_cast<ddm::U4>(lengthBytes_)) refuse(size, offset);
        if (declared > available && !trusting_) refuse(size, offset);
        bytes.assign(buffer + offset, buffer + offset + std::min(declared, available));
        offset += declared;
    }
    std::vector<unsigned char> bytes;
    int decomposeCalls = 0;

private:
    [[noreturn]] void refuse(ddm::U4 size, ddm::U4 offset) {
        diag::errorLog().logMessage(175, {std::to_string(size), std::to_string(offset)});
        throw WvccCommException("malformed reply", 175);
    }
    int lengthBytes_;
    bool trusting_;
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
