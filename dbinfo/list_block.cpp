#include "list_block.h"

#include <cstdlib>
#include <cstring>

#include "recl_return_codes.h"

namespace hlx::recl {

int fillListBlock(HapiListBlock* block, const std::string& list, std::size_t entryLength) {
    if (!block || block->size < static_cast<std::int32_t>(sizeof(HapiListBlock))) return kFailed;
    const std::size_t room = static_cast<std::size_t>(block->size) - sizeof(HapiListBlock);
    std::size_t copied = std::min(room, list.size());
    // Room for 25 bytes and entries of 10 give 20 bytes, two entries. An entry length of 0 copies
    // bytes uncut.
    if (entryLength > 0) copied -= copied % entryLength;
    std::memcpy(HAPI_LIST_TEXT(block), list.data(), copied);
    block->bytesCopied = static_cast<std::int32_t>(copied);
    block->listLength = static_cast<std::int32_t>(list.size());
    block->entryCount = entryLength > 0 ? static_cast<std::int32_t>(copied / entryLength) : 0;
    block->entryLength = static_cast<std::int32_t>(entryLength);
    block->reserved = 0;
    return kOk;
}

int storeText(char** text, const std::string& list) {
    char* copy = static_cast<char*>(std::malloc(list.size() + 1));
    if (!copy) return kNoMemory;
    std::memcpy(copy, list.c_str(), list.size() + 1);
    HapiFreeNameList(text);
    *text = copy;
    return kOk;
}

}  // namespace hlx::recl
