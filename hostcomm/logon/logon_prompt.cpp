/*
 * Shows the logon window through a function exported by the current resource library. Each call
 * loads the library, looks the function up by name and passes it the request as C strings, with
 * two local buffers for what the user types. The typed values reach the caller's strings only if
 * the window was not cancelled.
 */
#include "logon/logon_prompt.h"

#include <algorithm>
#include <vector>

#include "base/error_log.h"
#include "hlx4log9.h"
#include "logon/resource_library.h"
#include "platform/dynamic_library.h"

namespace hlx::logon {

namespace {

using PromptEntry = int (*)(const Hlx4Log9LogonPrompt*, char*, int, char*, int);
using LoadStringEntry = int (*)(int, char*, int);

constexpr int kRejectedTitle = 5653;
constexpr int kRejectedText = 5654;

std::string loadString(LoadStringEntry load, int id) {
    if (!load) return {};
    // Starts as an empty string, so a load that writes nothing gives "".
    char buffer[512] = "";
    load(id, buffer, sizeof buffer);
    return buffer;
}

}  // namespace

bool showLogonPrompt(const LogonPromptRequest& request, std::string& userId, std::string& password) {
    platform::DynamicLibrary library;
    const std::string name = currentResourceLibrary();
    PromptEntry prompt = nullptr;
    if (library.load(name)) prompt = library.entry<PromptEntry>("HLX4LOG9_LogonPrompt");
    // Covers both a library that did not load and one without the entry.
    if (!prompt) {
        diag::errorLog().writeLine("The logon prompt could not be shown: the resource library " + name +
                                   " cannot be loaded or has no logon prompt.");
        return false;
    }
    const auto load = library.entry<LoadStringEntry>("HLX4LOG9_LoadString");
    const std::string title = request.rejectedNotice ? loadString(load, kRejectedTitle) : "";
    const std::string notice = request.rejectedNotice ? loadString(load, kRejectedText) : "";
    // The structure holds bare pointers into `request`, `title` and `notice`, so these must stay
    // alive and unchanged until the prompt returns. Null title and notice go with a request that
    // has no rejection to report.
    const Hlx4Log9LogonPrompt window{request.remoteLocation.c_str(),
                                     request.userId.c_str(),
                                     request.password.c_str(),
                                     request.text.c_str(),
                                     request.focusOnPassword ? HLX4LOG9_PASSWORD_FIELD : HLX4LOG9_USERID_FIELD,
                                     request.rejectedNotice ? title.c_str() : nullptr,
                                     request.rejectedNotice ? notice.c_str() : nullptr};
    // One byte more than the longest field, for the terminating zero.
    constexpr int kFieldSize = HLX4LOG9_FIELD_MAX + 1;
    std::vector<char> typedUser(kFieldSize, '\0'), typedPassword(kFieldSize, '\0');
    const int result = prompt(&window, typedUser.data(), kFieldSize, typedPassword.data(), kFieldSize);
    // Ends both texts inside their buffers even if the window filled them completely; the
    // assignments below read up to the first zero.
    typedUser.back() = typedPassword.back() = '\0';
    const bool ok = result != HLX4LOG9_CANCEL;
    if (ok) {
        userId = typedUser.data();
        password = typedPassword.data();
    }
    std::fill(typedPassword.begin(), typedPassword.end(), '\0');
    return ok;
}

}  // namespace hlx::logon
