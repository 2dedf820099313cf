#pragma once
// The requests to the tools' display file program "*LIBL/QVDEDSPF": the
// file information (type 2), one record format (3) and one record format
// with its fields (4), each with the data block grown once when the program
// answers that it was too small (status 6).
#include <map>
#include <string>
#include <vector>

#include "byte_view.h"

namespace hlx::impo {

// Runs request `type` for `recordName` (blank for type 2) with a data block
// of IMObjectSize / 10 (a third for the fields of type 4; at most the
// largest block); `block` receives the data block as the program left it.
// 0 or the return code. The writer's ReplySource of the library.
int hostReply(int type, const std::string& recordName, std::vector<unsigned char>& block);

// The blocks GetOneRecord and GetOneRecordField handed out and not yet
// released (FreeBlock), by their first byte and size.
std::map<const unsigned char*, std::size_t>& handedOut();
// The rest of the handed-out block that `at` points into, from `at` on;
// throws BadReply when `at` lies in none.
ByteView handedOutView(const unsigned char* at);

// `text` blank-padded (or cut) to `length` characters.
std::string padded(const char* text, std::size_t length);

}  // namespace hlx::impo
