// The host's retrieve APIs as C functions: QUSROBJD, QUSRJOBI, QSYRUSRI,
// QWCRSVAL and QWCCVTDT, with their by-reference entry points.
#include <cstring>
#include <string>

#include "api_call.h"
#include "hlx4hapi.h"
#include "hlx4wvc9.h"
#include "receiver_conversion.h"
#include "return_codes.h"

namespace hlx::hapi {

namespace {

using ConvertReceiver = void (*)(unsigned char*, std::size_t, const std::string&, std::uint16_t);

// The call shape of the retrieve APIs: receiver, receiver length, then the
// given parameters; the receiver comes back converted.
int retrieve(ApiCall& call, void* receiver, std::int32_t receiverLength, const std::string& format,
             ConvertReceiver convert, std::size_t given) {
    // The receiver has to be the call's first parameter, since its output is fetched below by
    // index 0.
    call.sendFirst(given);
    const int code = call.run();
    // When the call did not run there is no output to fetch, and the caller's receiver stays as it
    // was.
    if (!call.ran()) return code;
    const auto length = static_cast<std::size_t>(receiverLength);
    if (unsigned char* returned = call.output(0, length)) {
        // Conversion takes place in the call's own buffer, so the caller's memory only receives
        // finished data. It covers the full receiver length, and the format tells the converter
        // which layout to expect.
        convert(returned, length, format, call.hostCcsid());
        if (receiver) std::memcpy(receiver, returned, length);
    }
    return code;
}

// Builds a fixed-length host field: "ABC" with length 10 becomes ABC and seven blanks, longer text
// is cut, and null gives all blanks. strnlen keeps the read within the length, so the input needs
// no NUL when it fills the field.
std::string field(const char* text, std::size_t length) {
    std::string value(text ? text : "", text ? strnlen(text, length) : 0);
    value.resize(length, ' ');
    return value;
}

}  // namespace

}  // namespace hlx::hapi

extern "C" {

using namespace hlx::hapi;

HLX4HAPI_API int QUSROBJD(void* receiver, int32_t receiverLength, const char* format, const char* qualifiedObjectName,
                          const char* objectType, error_code* errorCode) {
    return guarded(__func__, [&] {
        if (field(qualifiedObjectName, 10) == "QTEMP     " && field(objectType, 10) == "*LIB      ") return kOk;
        if (receiverLength < 0) return setApiRC(1);
        ApiCall call("QUSROBJD");
        call.receiver(static_cast<std::size_t>(receiverLength));
        call.binary(receiverLength);
        call.text(format, 8);
        call.text(qualifiedObjectName, 20);
        call.text(objectType, 10);
        call.errorCode(errorCode);
        return retrieve(call, receiver, receiverLength, field(format, 8), convertObjectDescription,
                        countGiven(receiver, receiverLength != 0, format, qualifiedObjectName, objectType,
                                    errorCode != nullptr));
    });
}

HLX4HAPI_API int QUSRJOBI(void* receiver, int32_t receiverLength, const char* format, const char* qualifiedJobName,
                          const char* internalJobId, error_code* errorCode) {
    return guarded(__func__, [&] {
        if (receiverLength < 0) return setApiRC(1);
        ApiCall call("QUSRJOBI");
        call.receiver(static_cast<std::size_t>(receiverLength));
        call.binary(receiverLength);
        call.text(format, 8);
        call.text(qualifiedJobName, 26);
        call.text(internalJobId, 16);
        call.errorCode(errorCode);
        return retrieve(call, receiver, receiverLength, field(format, 8), convertJobInformation,
                        countGiven(receiver, receiverLength != 0, format, qualifiedJobName, internalJobId,
                                    errorCode != nullptr));
    });
}

HLX4HAPI_API int QSYRUSRI(void* receiver, int32_t receiverLength, const char* format, const char* userProfile,
                          error_code* errorCode) {
    return guarded(__func__, [&] {
        if (receiverLength < 0) return setApiRC(1);
        ApiCall call("QSYRUSRI");
        call.receiver(static_cast<std::size_t>(receiverLength));
        call.binary(receiverLength);
        call.text(format, 8);
        call.text(userProfile, 10);
        call.errorCode(errorCode);
        return retrieve(call, receiver, receiverLength, field(format, 8), convertUserInformation,
                        countGiven(receiver, receiverLength != 0, format, userProfile, errorCode != nullptr));
    });
}

HLX4HAPI_API int QWCRSVAL(void* receiver, int32_t receiverLength, int32_t valueCount, const char* valueNames,
                          error_code* errorCode) {
    return guarded(__func__, [&] {
        if (receiverLength < 0 || valueCount < 0 || valueCount > 1000) return setApiRC(1);
        ApiCall call("QWCRSVAL");
        call.receiver(static_cast<std::size_t>(receiverLength));
        call.binary(receiverLength);
        call.binary(valueCount);
        call.text(valueNames, 10 * static_cast<std::size_t>(valueCount));
        call.errorCode(errorCode);
        call.sendFirst(countGiven(receiver, receiverLength != 0, valueCount != 0, valueNames, errorCode != nullptr));
        const int code = call.run();
        if (!call.ran()) return code;
        const auto length = static_cast<std::size_t>(receiverLength);
        if (unsigned char* returned = call.output(0, length)) {
            // An exception in the error code leaves the receiver as the host sent it.
            if (code == kOk) convertSystemValues(returned, length, call.hostCcsid());
            if (receiver) std::memcpy(receiver, returned, length);
        }
        return code;
    });
}

HLX4HAPI_API int QWCCVTDT(const char* inputFormat, const char* inputValue, const char* outputFormat, char* outputValue,
                          error_code* errorCode) {
    return guarded(__func__, [&] {
        constexpr std::size_t kValueLength = 16;
        ApiCall call("QWCCVTDT");
        call.text(inputFormat, 10);
        call.text(inputValue, kValueLength);
        call.text(outputFormat, 10);
        const std::size_t output = call.receiver(kValueLength);
        call.errorCode(errorCode);
        call.sendFirst(countGiven(inputFormat, inputValue, outputFormat, outputValue, errorCode != nullptr));
        const int code = call.run();
        if (!call.ran()) return code;
        if (unsigned char* value = call.output(output, kValueLength)) {
            char* text = reinterpret_cast<char*>(value);
            WVCR_Convert_BPString_From_Ccsid(text, static_cast<int>(kValueLength), call.hostCcsid());
            if (outputValue) {
                std::memcpy(outputValue, text, kValueLength);
                outputValue[kValueLength] = '\0';
            }
        }
        return code;
    });
}

// The by-reference entry points turn a null length pointer into 0, which passes the negative check
// and counts as a length not given.
HLX4HAPI_API int VUSROBJD(void* receiver, const int32_t* receiverLength, const char* format,
                          const char* qualifiedObjectName, const char* objectType, error_code* errorCode) {
    return QUSROBJD(receiver, receiverLength ? *receiverLength : 0, format, qualifiedObjectName, objectType, errorCode);
}

HLX4HAPI_API int VUSRJOBI(void* receiver, const int32_t* receiverLength, const char* format,
                          const char* qualifiedJobName, const char* internalJobId, error_code* errorCode) {
    return QUSRJOBI(receiver, receiverLength ? *receiverLength : 0, format, qualifiedJobName, internalJobId, errorCode);
}

HLX4HAPI_API int VSYRUSRI(void* receiver, const int32_t* receiverLength, const char* format, const char* userProfile,
                          error_code* errorCode) {
    return QSYRUSRI(receiver, receiverLength ? *receiverLength : 0, format, userProfile, errorCode);
}

// A null count becomes 0 like a null length, so it is not rejected as out of range.
HLX4HAPI_API int VWCRSVAL(void* receiver, const int32_t* receiverLength, const int32_t* valueCount,
                          const char* valueNames, error_code* errorCode) {
    return QWCRSVAL(receiver, receiverLength ? *receiverLength : 0, valueCount ? *valueCount : 0, valueNames,
                    errorCode);
}

}  // extern "C"
