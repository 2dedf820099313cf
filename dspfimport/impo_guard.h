#pragma once
// Keeps every failure inside the library: a reply that leaves its block
// gives the code of a bad reply, memory exhausted 7, anything else 24.
#include "platform/guarded_call.h"

#include "byte_view.h"
#include "hlx4impo.h"

namespace hlx::impo {

template <typename Body>
int guarded(Body&& body) noexcept {
    return platform::guardedCall<IMPO_RC_BAD_REPLY>(body);
}

}  // namespace hlx::impo
