// Exported diagnostics functions.
#include <algorithm>
#include <cstring>

#include "api/api_guard.h"
#include "hlx4wvc9.h"

using namespace hlx;

extern "C" {

HLX4WVC9_API int WVCR_Log_Error_Message(const char* text) {
    static const api::GuardPolicy policy{{}, HLX4WVC9_OK, HLX4WVC9_OK};
    return api::guardedCall("WVCR_Log_Error_Message(char*)", policy, [&] {
        // A null text is written as an empty line. Both fallback codes are HLX4WVC9_OK, so the
        // caller is not told when logging fails.
        diag::errorLog().writeLine(text ? text : "");
        return HLX4WVC9_OK;
    });
}

HLX4WVC9_API int WVCC_Get_Last_Error_Text(char* buffer, int* bufferSize, int* textLength) {
    static const api::GuardPolicy policy{{}, HLX4WVC9_OK, HLX4WVC9_OK};
    return api::guardedCall("WVCC_Get_Last_Error_Text(char*,int*,int*)", policy, [&] {
        const std::string& last = diag::errorLog().lastErrorText();
        const int length = static_cast<int>(last.size());
        // The full length is reported even when the copy below is cut short or left out, so a
        // caller can ask for it first with a null buffer.
        if (textLength) *textLength = length;
        const int size = bufferSize ? *bufferSize : 0;
        // Copies no terminating NUL: a text of 10 bytes and a size of 4 give 4 bytes and a
        // textLength of 10. *bufferSize is only read.
        if (buffer && length > 0 && size > 0)
            std::memcpy(buffer, last.data(), static_cast<std::size_t>(std::min(length, size)));
        return HLX4WVC9_OK;
    });
}

HLX4WVC9_API int WVCR_Register_Msg_Handler(int (*handler)(char*)) {
    static const api::GuardPolicy policy{{}, HLX4WVC9_OK, HLX4WVC9_OK};
    return api::guardedCall("WVCR_Register_Msg_Handler(int(*)(char*))", policy, [&] {
        diag::errorLog().setMessageHandler(handler);
        return HLX4WVC9_OK;
    });
}

}  // extern "C"
