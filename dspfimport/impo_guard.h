#pragma once
// Keeps every failure inside the library: a reply that leaves its block
// gives the code of a bad reply, memory exhausted 7, anything else 24.
#include <new>

#include "byte_view.h"
#include "hlx4impo.h"

namespace hlx::impo {

template <typename Body>
int guarded(Body&& body) noexcept {
    try {
        return body();
    } catch (const BadReply&) {
        return IMPO_RC_BAD_REPLY;
    } catch (const std::bad_alloc&) {
        return IMPO_RC_NO_MEMORY;
    } catch (...) {
        return IMPO_RC_BAD_REPLY;
    }
}

}  // namespace hlx::impo
