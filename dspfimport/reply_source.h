#pragma once
// Where the replies of QVDEDSPF that the window definition writer reads come
// from: the host program in the library, blocks at hand where the writer is
// driven without a host.
#include <functional>
#include <string>
#include <vector>

namespace hlx::impo {

// Runs request `type` (file information, record, record with fields) for
// `recordName`; `block` receives the data block. 0 or the return code.
using ReplySource = std::function<int(int type, const std::string& recordName, std::vector<unsigned char>& block)>;

// A record format's reply from `source` (type 3, and type 4 with `fields`).
// A record reply sets IMRecordIndex; throws BadReply when it has none.
int fetchRecord(const ReplySource& source, const std::string& recordName, bool fields,
                std::vector<unsigned char>& block);

}  // namespace hlx::impo
