// Exported diagnostics functions.
#include <algorithm>
#include <cstring>
#include <string>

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

// The text with its NUL copied into `buffer` when it fits in `bufferSize`
// bytes; the size it needs.
static int copyText(const std::string& text, char* buffer, int bufferSize) {
    const int needed = static_cast<int>(text.size()) + 1;
    if (buffer && bufferSize >= needed) std::memcpy(buffer, text.c_str(), static_cast<std::size_t>(needed));
    return needed;
}

HLX4WVC9_API int WVCR_Get_Last_Host_Message(char* messageId, char* text, int textSize) {
    static const api::GuardPolicy policy{{}, 0, 0};
    return api::guardedCall("WVCR_Get_Last_Host_Message(char*,char*,int)", policy, [&] {
        const auto [id, messageText] = diag::errorLog().lastHostMessage();
        if (messageId) {
            const std::size_t n = std::min<std::size_t>(id.size(), 7);
            std::memcpy(messageId, id.data(), n);
            messageId[n] = '\0';
        }
        return copyText(messageText, text, textSize);
    });
}

HLX4WVC9_API int WVCC_Get_Library_Version(char* buffer, int bufferSize) {
    return copyText(HLX_VERSION, buffer, bufferSize);
}

HLX4WVC9_API int WVCR_Get_Error_Log_Path(char* buffer, int bufferSize) {
    static const api::GuardPolicy policy{{}, 0, 0};
    return api::guardedCall("WVCR_Get_Error_Log_Path(char*,int)", policy,
                            [&] { return copyText(diag::errorLog().path(), buffer, bufferSize); });
}

}  // extern "C"
