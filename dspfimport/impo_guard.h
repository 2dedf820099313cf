#pragma once
// Keeps every failure inside the library: a reply that leaves its block
// gives the code of a bad reply, memory exhausted 7, anything else 24;
// every one is logged with the function's name.
#include "platform/guarded_call.h"

#include "byte_view.h"
#include "hlx4impo.h"
#include "hlx4wvc9.h"

namespace hlx::impo {

// REQUIRES: `function` names the exported function the call runs for; the
// failure is logged with it (platform/guarded_call.h).
template <typename Body>
int guarded(const char* function, Body&& body) noexcept {
    return platform::guardedCall<IMPO_RC_BAD_REPLY>(function, &WVCR_Log_Error_Message, body);
}

}  // namespace hlx::impo
