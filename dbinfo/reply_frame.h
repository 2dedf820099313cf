#pragma once
// The frame of every reply of the tools' host programs (the host's generic
// list header, hlx/tool_programs.h): read from a block in host form (big-
// endian) or in workstation form (native), and checked against the block
// before anything of it is used.
#include <cstddef>
#include <cstdint>

namespace hlx::recl {

struct ListFrame {
    std::size_t used = 0;           // bytes of the reply
    std::size_t inputOffset = 0, inputSize = 0;    // description section
    std::size_t headerOffset = 0, headerSize = 0;  // second section (text area)
    std::size_t dataOffset = 0, dataSize = 0;      // the entries
    std::size_t count = 0;          // entries that came (the 16-bit count of the user area)
    std::size_t entrySize = 0;
    std::uint16_t ccsid = 0;        // CCSID of the list's names
};

enum class ByteOrder { kHost, kNative };

// Reads the frame of `length` bytes at `block`. False when the block is
// shorter than the header, the level is not "V..." (host form only), or a
// size, offset, count or entry size reaches past the reply or the reply
// past the block; minEntrySize is the least entry the reader takes.
bool readFrame(const unsigned char* block, std::size_t length, ByteOrder order, std::size_t minEntrySize,
               ListFrame& frame);

}  // namespace hlx::recl
