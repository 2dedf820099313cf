#pragma once
// Copying a list into the caller's list result block (whole entries only,
// as many as fit, and the counts of what was copied) or into a text of its own.
#include <cstddef>
#include <string>

#include "hlx4hapi.h"

namespace hlx::recl {

// 0, or 24 for a block without room for its own header.
int fillListBlock(HapiListBlock* block, const std::string& list, std::size_t entryLength);

// *text replaced by a malloc'd copy of `list` (the old one released as
// HapiFreeNameList does). 0, or 7 when memory is exhausted (*text kept).
int storeText(char** text, const std::string& list);

}  // namespace hlx::recl
