#pragma once
// Copying a list into the caller's list result block: whole entries only,
// as many as fit, and the counts of what was copied.
#include <cstddef>
#include <string>

#include "hlx4hapi.h"

namespace hlx::recl {

// 0, or 24 for a block without room for its own header.
int fillListBlock(HapiListBlock* block, const std::string& list, std::size_t entryLength);

}  // namespace hlx::recl
