// The size of a file on the host, from its object description (OBJD0400:
// the size in units at 472 times the unit at 476, in workstation form).
#include <cstring>
#include <string>

#include "hlx4hapi.h"
#include "hlx4recl.h"
#include "host_integers.h"
#include "recl_state.h"

namespace {
constexpr std::int32_t kReceiverLength = 667;
constexpr std::size_t kSizeInUnits = 472;
constexpr std::size_t kUnitSize = 476;
}  // namespace

extern "C" HLX4RECL_API int GetObjectSize(const char* object, const char* library, int32_t* size) {
    using namespace hlx::recl;
    return guarded(__func__, [&] {
        if (size) *size = 0;
        std::string qualified(20, ' ');
        if (object) qualified.replace(0, strnlen(object, 10), object, strnlen(object, 10));
        if (library) qualified.replace(10, strnlen(library, 10), library, strnlen(library, 10));
        unsigned char receiver[kReceiverLength] = {};
        error_code errorCode{};
        errorCode.bytesProvided = sizeof errorCode;
        const int code = QUSROBJD(receiver, kReceiverLength, "OBJD0400", qualified.c_str(), "*FILE", &errorCode);
        if (code != 0) return code;
        if (readNative32(receiver) < static_cast<std::int32_t>(kUnitSize + 4)) return 0;
        const long long bytes = static_cast<long long>(readNative32(receiver + kSizeInUnits)) *
                                std::max(readNative32(receiver + kUnitSize), 1);
        if (size) *size = bytes < 0 ? 0 : bytes > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(bytes);
        return 0;
    });
}
