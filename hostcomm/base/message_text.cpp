/*
 * Turns a message number and its substitution texts into the finished text by way of AMessageText.
 */
#include "base/message_text.h"

#include "amessage_text.h"

namespace hlx::diag {

std::string messageText(int number, std::initializer_list<std::string> substitutions) {
    // Slots without a substitution stay null. The others borrow the caller's strings, which
    // outlive this call.
    const char* subs[9] = {};
    int i = 0;
    for (const auto& s : substitutions) {
        if (i == 9) break;
        subs[i++] = s.c_str();
    }
    AMessageText message(number, kMessageFile, subs[0], subs[1], subs[2], subs[3], subs[4],
                         subs[5], subs[6], subs[7], subs[8]);
    return message.text();
}

}  // namespace hlx::diag
