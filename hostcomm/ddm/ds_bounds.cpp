/*
 * Turns a length mismatch into message 175, written to the error log before the exception with the
 * same text is raised, so a caught refusal still leaves a trace.
 */
#include "ddm/ds_bounds.h"

#include <string>

#include "diag/error_log.h"
#include "diag/exceptions.h"
#include "diag/message_text.h"

namespace hlx::ddm {

void refuseMalformed(const char* what, U4 received, U4 needed) {
    constexpr int kShortReply = 175;
    std::string text = diag::messageText(kShortReply, {std::to_string(received), std::to_string(needed)});
    diag::errorLog().writeLine(text);
    HLX_RAISE(WvccCommException(std::string("Malformed ") + what + ": " + text, kShortReply));
}

}  // namespace hlx::ddm
