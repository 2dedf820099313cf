// The system values the tools need (currency symbol, decimal format,
// double-byte support, system date, date format and separators), from the
// cache or QWCRSVAL.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "api_call.h"
#include "cache_files.h"
#include "hapi_state.h"
#include "hlx4wvc9.h"
#include "return_codes.h"

namespace hlx::hapi {
namespace {

constexpr char kCacheFile[] = "VALUES1.SRV";
constexpr std::int32_t kReceiverLength = HAPI_SYSVAL_RECEIVER_LENGTH;

// The name must be padded with blanks to exactly 10 characters: copyValues compares 10 bytes, and
// systemValues joins the names into one request without separators.
struct Output {
    const char* name;  // 10 characters
    char* buffer;
    std::size_t size;  // with the NUL
};

// Copies each requested value of a receiver (workstation form) of `length`
// bytes into its buffer: at most the value's length and the buffer less
// its NUL, the rest of the buffer NUL.
void copyValues(const unsigned char* receiver, std::size_t length, const std::vector<Output>& outputs) {
    if (!receiver || length < 4) return;
    // The receiver starts with a 4-byte count followed by 4-byte offsets. A negative count becomes
    // 0, and a large one is capped by the offsets that fit: 100 bytes hold at most (100 - 4) / 4 =
    // 24.
    const std::size_t count = std::min<std::size_t>(static_cast<std::size_t>(std::max(readNative32(receiver), 0)), (length - 4) / 4);
    for (std::size_t i = 0; i < count; ++i) {
        const std::int32_t offset = readNative32(receiver + 4 + 4 * i);
        // An entry needs 16 bytes before its data, with the name at 0 and the data length at 12.
        // Testing the offset against the length first keeps the unsigned subtraction from
        // wrapping.
        if (offset < 0 || static_cast<std::size_t>(offset) > length || length - static_cast<std::size_t>(offset) < 16)
            continue;
        const unsigned char* entry = receiver + offset;
        const std::int32_t dataLength = readNative32(entry + 12);
        const std::size_t room = length - static_cast<std::size_t>(offset) - 16;
        if (dataLength < 0 || static_cast<std::size_t>(dataLength) > room) continue;
        for (const Output& o : outputs) {
            if (!o.buffer || std::memcmp(entry, o.name, 10) != 0) continue;
            // Clearing happens only once the value is found, so a buffer whose value is absent
            // keeps its old contents.
            std::memset(o.buffer, 0, o.size);
            const auto* data = reinterpret_cast<const char*>(entry + 16);
            // For a buffer of 8, at most 7 characters are taken, fewer if the data is shorter or
            // holds a NUL.
            const std::size_t n = strnlen(data, std::min<std::size_t>(static_cast<std::size_t>(dataLength), o.size - 1));
            std::memcpy(o.buffer, data, n);
        }
    }
}

// The sizes are those the caller's buffers must have, for example 8 bytes for the date. A null
// buffer is allowed and is skipped when copying.
std::vector<Output> outputsOf(char* currency, char* decimalFormat, char* doubleByte, char* date, char* dateFormat,
                              char* dateSeparator, char* timeSeparator) {
    return {{"QCURSYM   ", currency, 2},      {"QDECFMT   ", decimalFormat, 2}, {"QIGC      ", doubleByte, 2},
            {"QDATE     ", date, 8},          {"QDATFMT   ", dateFormat, 4},    {"QDATSEP   ", dateSeparator, 2},
            {"QTIMSEP   ", timeSeparator, 2}};
}

int systemValues(const std::vector<Output>& outputs, int flags) {
    const std::string server = state().currentServer;
    std::optional<std::string> cacheFile;
    int cacheCode = kOk;  // 45 only when the cache was read and had no file
    if (flags & HAPI_USE_CACHE) cacheFile = cachePath(server, {}, kCacheFile);
    if (cacheFile && !(flags & HAPI_REFRESH)) {
        std::uint32_t size = 0;
        cacheCode = cacheFileSize(*cacheFile, size);
        if (cacheCode == kOk && (flags & HAPI_CACHE_EXISTS)) return kOk;
        std::string data;
        if (cacheCode == kOk) cacheCode = readCachedData(*cacheFile, data);
        if (cacheCode == kOk) {
            copyValues(reinterpret_cast<const unsigned char*>(data.data()), data.size(), outputs);
            return kOk;
        }
    }
    U2 ccsid = 0;
    if (const int failed = WVCC_Get_Server_CCSID(server.c_str(), &ccsid); failed != 0) {
        apiRtnCode = failed;
        return cacheCode == kCacheMissing ? kCacheMissing : setApiRC(failed);
    }
    std::vector<unsigned char> receiver(kReceiverLength, 0);
    std::string names;
    for (const Output& o : outputs) names += o.name;
    error_code errorCode{};
    errorCode.bytesProvided = sizeof errorCode;
    const int code = QWCRSVAL(receiver.data(), kReceiverLength, static_cast<std::int32_t>(outputs.size()),
                              names.c_str(), &errorCode);
    if (code != kOk) return code;
    copyValues(receiver.data(), receiver.size(), outputs);
    if (cacheFile) {
        createCacheDir(server, {});
        if (writeCachedData(*cacheFile, std::string(receiver.begin(), receiver.end())) != kOk) return kCacheNotWritten;
    }
    return code;
}

}  // namespace
}  // namespace hlx::hapi

extern "C" {

using namespace hlx::hapi;

HLX4HAPI_API int RirSystemValues1(char* currencySymbol, char* decimalFormat, char* doubleByte, char* systemDate,
                                  char* dateFormat, char* dateSeparator, char* timeSeparator, int flags) {
    return guarded(__func__, [&] {
        return systemValues(outputsOf(currencySymbol, decimalFormat, doubleByte, systemDate, dateFormat, dateSeparator,
                                      timeSeparator),
                            flags);
    });
}

HLX4HAPI_API void getRirSystemValues1(const void* receiver, char* currencySymbol, char* decimalFormat,
                                      char* doubleByte, char* systemDate, char* dateFormat, char* dateSeparator,
                                      char* timeSeparator) {
    guarded(__func__, [&] {
        copyValues(static_cast<const unsigned char*>(receiver), HAPI_SYSVAL_RECEIVER_LENGTH,
                   outputsOf(currencySymbol, decimalFormat, doubleByte, systemDate, dateFormat, dateSeparator,
                             timeSeparator));
        return 0;
    });
}

}  // extern "C"
