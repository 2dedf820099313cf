#pragma once
// What is left in a block of output records after the host took some of
// them. The records it did not take stay for the caller: those after the
// first one not taken move to the block's start, the first one not taken
// follows them and is the current record; the rest of the block is blanks.
#include <cstddef>

namespace hlx::records {

struct BlockLeft {
    std::size_t count;     // records before the current one
    std::size_t position;  // record index of the current one (0 after a reset)
};

// `count` records of `recordLength` bytes from block[0], of which the host
// took the first `processed`. All taken (or none there, or more taken than
// sent): the whole block becomes 0x40 bytes, count 0. Otherwise u = count -
// processed records stay: the former records processed + 1 .. count - 1 at
// 0 .. u - 2, the former record `processed` at u - 1 (count u - 1, position
// u - 1), 0x40 bytes from record u to the end.
// REQUIRES: count * recordLength <= size.
BlockLeft keepUnprocessed(unsigned char* block, std::size_t size, std::size_t recordLength, std::size_t count,
                          std::size_t processed);

}  // namespace hlx::records
