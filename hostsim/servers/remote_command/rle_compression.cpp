/*
 * Turns parameter data into escape records and back. expandRle walks the input once and writes
 * into the caller's buffer, stopping with an error when a record is cut short or the output does
 * not fit. compressRle builds a new byte vector, choosing between a record, a copy and a doubled
 * escape at each position, and gives up when nothing is saved.
 */
#include "rle_compression.h"

namespace halixsim {

namespace {
constexpr std::uint8_t kEscape = 0x1B;
constexpr std::size_t kRecordLength = 5;
constexpr std::size_t kMinimumRun = 5;       // pairs; shorter runs are copied
constexpr std::size_t kMaximumRun = 0xFFFF;  // pairs in one record
}  // namespace

RleExpansion expandRle(const std::uint8_t* data, std::size_t size, std::uint8_t* out, std::size_t capacity) {
    RleExpansion result;
    std::size_t at = 0;
    // Refuses a byte once the buffer is full; what was written before stays and is counted in the
    // result.
    auto put = [&](std::uint8_t byte) {
        if (result.length >= capacity) return false;
        out[result.length++] = byte;
        return true;
    };
    while (at < size) {
        std::uint8_t byte = data[at];
        if (byte != kEscape) {
            if (!put(byte)) return {result.length, RleError::kTooLong};
            ++at;
            continue;
        }
        if (size - at < 2) return {result.length, RleError::kTruncated};
        if (data[at + 1] == kEscape) {
            if (!put(kEscape)) return {result.length, RleError::kTooLong};
            at += 2;
            continue;
        }
        if (size - at < kRecordLength) return {result.length, RleError::kTruncated};
        std::uint8_t first = data[at + 1];
        std::uint8_t second = data[at + 2];
        std::size_t count = (std::size_t{data[at + 3]} << 8) | data[at + 4];
        // The whole record is checked before its first byte is written: a count of 3 needs 6 bytes
        // and fails with 5 left.
        if (2 * count > capacity - result.length) return {result.length, RleError::kTooLong};
        for (std::size_t i = 0; i < count; ++i) {
            out[result.length++] = first;
            out[result.length++] = second;
        }
        at += kRecordLength;
    }
    return result;
}

std::optional<Bytes> compressRle(const Bytes& data) {
    Bytes out;
    out.reserve(data.size());
    std::size_t i = 0;
    const std::size_t n = data.size();
    while (i < n) {
        if (out.size() >= n) return std::nullopt;  // it will not come out shorter
        std::uint8_t byte = data[i];
        if (byte == kEscape) {
            out.push_back(kEscape);
            out.push_back(kEscape);
            i += 1;
        } else if (i + 1 == n) {
            out.push_back(byte);
            i += 1;
        } else if (data[i + 1] == kEscape) {
            // Copied alone, so that an escape byte never becomes half of a pair: 41 1B is written
            // 41 1B 1B.
            out.push_back(byte);
            out.push_back(kEscape);
            out.push_back(kEscape);
            i += 2;
        } else {
            std::uint8_t next = data[i + 1];
            std::size_t pairs = 1;
            // Both bytes of the next pair must lie inside the data. Ten bytes of 40 make five
            // pairs and come out as 1B 40 40 00 05.
            while (pairs < kMaximumRun && i + 2 * pairs + 1 < n && data[i + 2 * pairs] == byte &&
                   data[i + 2 * pairs + 1] == next)
                ++pairs;
            if (pairs >= kMinimumRun) {
                out.push_back(kEscape);
                out.push_back(byte);
                out.push_back(next);
                out.push_back(static_cast<std::uint8_t>(pairs >> 8));
                out.push_back(static_cast<std::uint8_t>(pairs));
            } else {
                // Neither byte of the pair is an escape here, so the copy needs no doubling.
                out.insert(out.end(), data.begin() + static_cast<std::ptrdiff_t>(i),
                           data.begin() + static_cast<std::ptrdiff_t>(i + 2 * pairs));
            }
            i += 2 * pairs;
        }
    }
    if (out.size() >= n) return std::nullopt;
    return out;
}

}  // namespace halixsim
