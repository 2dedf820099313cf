// RirSpecialCharsXlate: text between the workstation and the host CCSID,
// the host CCSID kept in CCSID.SRV in the server's cache folder (decimal
// text without header, checked like any cache file), and
// StandardFieldLength.
#include <cstring>
#include <fstream>
#include <string>

#include "hlx/tool_file_replies.h"
#include "hlx4hapi.h"
#include "hlx4recl.h"
#include "hlx4wvc9.h"
#include "recl_return_codes.h"
#include "recl_state.h"
#include "tool_request.h"

namespace hlx::recl {
namespace {

// More than the longest valid text needs, so a longer run of digits is seen as too long and not
// cut to a valid number.
constexpr std::size_t kCcsidFileRead = 64;

// The CCSID of a CCSID.SRV text: 1 to 5 digits, 1 to 65534, a line end
// allowed; 0 when the text is not that.
std::uint16_t ccsidOfText(const std::string& text) {
    // Only trailing blanks and line ends are dropped: "1141\r\n" gives 1141, while " 1141" gives
    // 0.
    std::string digits = text;
    while (!digits.empty() && (digits.back() == '\n' || digits.back() == '\r' || digits.back() == ' '))
        digits.pop_back();
    if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) return 0;
    // Five digits at most keep stol within range; 65535 to 99999 still fail the check below.
    const long value = std::stol(digits);
    return value >= 1 && value <= 65534 ? static_cast<std::uint16_t>(value) : 0;
}

// With none of the three flags the path stays empty, no cache file is touched and the host is
// asked directly.
int cachedHostCcsid(int flags, std::uint16_t& ccsid) {
    const bool wanted = (flags & (RECL_USE_CACHE | RECL_CACHE_EXISTS | RECL_REFRESH)) != 0;
    char path[HAPI_CACHE_PATH_MAX] = "";
    const std::string server = currentServer();
    if (wanted && BuildCacheDirName(path, server.c_str(), nullptr, nullptr, nullptr, nullptr, "CCSID.SRV") != 0)
        return HAPI_RC_BAD_NAME;
    bool missing = wanted;
    if (wanted && !(flags & RECL_REFRESH)) {
        std::ifstream in(path, std::ios::binary);
        char text[kCcsidFileRead] = {};
        in.read(text, sizeof text);
        // A file that cannot be opened reads 0 bytes and so counts like one with invalid text.
        ccsid = in.gcount() > 0 ? ccsidOfText(std::string(text, static_cast<std::size_t>(in.gcount()))) : 0;
        // This flag asks only about the cache, so the answer is given without going to the host.
        if (flags & RECL_CACHE_EXISTS) return ccsid != 0 ? kOk : kCacheMissing;
        if (ccsid != 0) return kOk;
    }
    // Reached when the cache is not wanted, is to be refreshed or holds no valid CCSID.
    const int code = hostCcsid(ccsid);
    if (code != kOk) {
        ResetLIBL("DAZAR", code);
        return missing ? kNoCacheNoHost : code;
    }
    // The CCSID is already known here, so a folder or file that cannot be written does not fail
    // the call.
    if (wanted && CreateCacheDir(server.c_str(), nullptr, nullptr, nullptr, nullptr) == 0) {
        const std::string text = std::to_string(ccsid);
        WriteCacheFile(path, text.data(), static_cast<std::uint32_t>(text.size()), 0);
    }
    return kOk;
}

}  // namespace
}  // namespace hlx::recl

extern "C" {

using namespace hlx::recl;

HLX4RECL_API int RirSpecialCharsXlate(char* text, int flags) {
    return guarded(__func__, [&] {
        if (!text) return kFailed;
        std::uint16_t ccsid = 0;
        const int code = cachedHostCcsid(flags, ccsid);
        if (code != kOk || (flags & RECL_CACHE_EXISTS)) return code;
        noteConversionCcsids(ccsid);
        const int length = static_cast<int>(std::strlen(text));
        if (length == 0) return kOk;
        apiRtnCode = (flags & RECL_TO_HOST) ? WVCR_Convert_BPString_To_Ccsid(text, length, ccsid)
                                            : WVCR_Convert_BPString_From_Ccsid(text, length, ccsid);
        return apiRtnCode == 0 ? kOk : communicationCode(apiRtnCode);
    });
}

// The null-capable bit is masked off first, so a nullable field gets the same length as a plain
// one.
HLX4RECL_API int StandardFieldLength(int dataType, int length, int decimals) {
    (void)decimals;  // decimal positions never change the bytes a field takes
    switch (dataType & ~HLX_QVDEFILE_TYPE_NULL_CAPABLE) {
        // Two digits to a byte, with the sign in the last half byte: 7 digits take 4 bytes, 8 take
        // 5.
        case HLX_QVDEFILE_TYPE_PACKED: return length / 2 + 1;
        // Digits become an integer size: up to 4 fit 2 bytes, 5 to 9 fit 4, and more take 8.
        case HLX_QVDEFILE_TYPE_BINARY: return length <= 4 ? 2 : length <= 9 ? 4 : 8;
        case HLX_QVDEFILE_TYPE_DATE: return 10;
        case HLX_QVDEFILE_TYPE_TIME: return 8;
        case HLX_QVDEFILE_TYPE_TIMESTAMP: return 26;
        default: return length;
    }
}

}  // extern "C"
