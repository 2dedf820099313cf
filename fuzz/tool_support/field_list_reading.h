#pragma once
// What a caller of the database information library does with a field list
// block it was handed: the file and record format read, every field read
// with RirRead and, by its name, with each field reader; a list result block
// for the lists the readers fill.
#include <cstddef>
#include <vector>

#include "hlx4hapi.h"

namespace toolfuzz {

// A list result block with `room` bytes for the list.
class ListBlock {
public:
    explicit ListBlock(std::size_t room);
    HapiListBlock* block() { return reinterpret_cast<HapiListBlock*>(bytes_.data()); }

private:
    std::vector<unsigned char> bytes_;
};

void readFieldList(HapiListBlock* list);

}  // namespace toolfuzz
