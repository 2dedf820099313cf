#pragma once
// The responder program named by $HLX_PROMPT_RESPONDER: started with the
// argument vector {program, "logon" | "password" | "message"} (never a
// shell), it reads the request as "NAME=value" lines on its standard input
// and writes its answer on its standard output: a first line OK, CANCEL, YES
// or NO, then for a logon prompt the lines USERID=... and PASSWORD=..., for
// the password change dialog NEWPASSWORD=..., REPEAT=... and KEEP=0|1 (see
// docs/configuration.md).
#include <optional>
#include <string>

#include "hlx4log9.h"
#include "prompt_answer.h"

namespace hlx::log9 {

// The program's answer; nothing when it cannot be started, fails, or answers
// something that is not an answer.
std::optional<PromptAnswer> askResponderProgram(const std::string& program, const Hlx4Log9Request& request);

}  // namespace hlx::log9
