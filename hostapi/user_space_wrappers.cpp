// The host's user-space APIs and the library-list change as C functions:
// QUSCRTUS, QUSDLTUS, QUSPTRUS, QUSRTVUS and QLICHGLL.
#include <algorithm>
#include <cstring>

#include "api_call.h"
#include "hlx4hapi.h"
#include "return_codes.h"

namespace hlx::hapi {
namespace {

constexpr char kDefaultSpaceText[] = "QUIL Client/2                              RIZADIV";
// Ten characters for the object and ten for its library.
constexpr std::size_t kQualifiedName = 20;
// A library list entry is a 10-character name followed by one blank.
constexpr std::size_t kLibraryField = 11;
constexpr std::int32_t kMaxUserLibraries = 25;

// The number of parameters to send has to be set before the call runs.
int runCall(ApiCall& call, std::size_t given) {
    call.sendFirst(given);
    return call.run();
}

}  // namespace
}  // namespace hlx::hapi

extern "C" {

using namespace hlx::hapi;

HLX4HAPI_API int QUSCRTUS(const char* userSpace, const char* extendedAttribute, int32_t initialSize,
                          const char* initialValue, const char* publicAuthority, const char* text, const char* replace,
                          error_code* errorCode, const char* domain) {
    return guarded(__func__, [&] {
        ApiCall call("QUSCRTUS");
        call.text(userSpace, kQualifiedName);
        call.text(extendedAttribute, 10);
        call.binary(initialSize);
        call.text(initialValue, 1);
        call.text(publicAuthority, 10);
        call.text(text, 50, kDefaultSpaceText);
        call.text(replace, 10);
        call.errorCode(errorCode);
        call.text(domain, 10);
        return runCall(call, countGiven(userSpace, extendedAttribute, initialSize != 0, initialValue, publicAuthority,
                                         text, replace, errorCode != nullptr, domain));
    });
}

HLX4HAPI_API int QUSDLTUS(const char* userSpace, error_code* errorCode) {
    return guarded(__func__, [&] {
        ApiCall call("QUSDLTUS");
        call.text(userSpace, kQualifiedName);
        call.errorCode(errorCode);
        return runCall(call, countGiven(userSpace, errorCode != nullptr));
    });
}

HLX4HAPI_API int QUSPTRUS(const char* userSpace, void* pointer, error_code* errorCode) {
    return guarded(__func__, [&] {
        ApiCall call("QUSPTRUS");
        call.text(userSpace, kQualifiedName);
        call.receiver(16);
        call.errorCode(errorCode);
        return runCall(call, countGiven(userSpace, pointer != nullptr, errorCode != nullptr));
    });
}

HLX4HAPI_API int QUSRTVUS(const char* userSpace, int32_t start, int32_t length, void* receiver, error_code* errorCode) {
    return guarded(__func__, [&] {
        if (length < 0) return setApiRC(1);
        ApiCall call("QUSRTVUS");
        call.text(userSpace, kQualifiedName);
        call.binary(start);
        call.binary(length);
        const std::size_t output = call.receiver(static_cast<std::size_t>(length));
        call.errorCode(errorCode);
        const int code = runCall(call, countGiven(userSpace, start != 0, length != 0, receiver, errorCode != nullptr));
        if (!call.ran()) return code;
        if (const unsigned char* bytes = call.output(output, static_cast<std::size_t>(length)); bytes && receiver)
            std::memcpy(receiver, bytes, static_cast<std::size_t>(length));
        return code;
    });
}

HLX4HAPI_API int QLICHGLL(const char* currentLibrary, const char* firstProductLibrary,
                          const char* secondProductLibrary, const char* userLibraries, int32_t userLibraryCount,
                          error_code* errorCode) {
    return guarded(__func__, [&] {
        const std::int32_t sent = std::clamp(userLibraryCount, 0, kMaxUserLibraries);
        ApiCall call("QLICHGLL");
        call.text(currentLibrary, kLibraryField, "*SAME");
        call.text(firstProductLibrary, kLibraryField, "*SAME");
        call.text(secondProductLibrary, kLibraryField, "*SAME");
        call.text(userLibraries, kLibraryField * static_cast<std::size_t>(sent));
        call.binary(userLibraryCount < 0 ? userLibraryCount : sent);
        call.errorCode(errorCode);
        // The user library list always travels, empty or not: the host reads
        // the number after it.
        return runCall(call, countGiven(true, true, true, true, true, errorCode != nullptr));
    });
}

}  // extern "C"
