#pragma once
// The tables of the table directory, listed on first use and kept (with their
// loaded data) for the life of the process. Only the file of a pair asked for
// is looked at (whether it can be read, its data), never the rest of the
// folder. A table missing from the folder is asked for from the host, unless
// the workstation runs a double-byte ANSI code page. Look-ups of several
// threads take turns (one that downloads holds up the others' look-ups until
// it is done); a table found is loaded and never changed again, so that
// converters read it without a lock.
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "conversion_table.h"

namespace hlx::xlate {

// Places the table file for (source, target) in the table directory; 0 when
// it did.
using TableDownloader = std::function<int(CodePage source, CodePage target)>;

class TableCache {
public:
    TableCache(std::string directory, TableDownloader downloader, int ansiCodePage);

    // The loaded table for the pair, or nullptr after writing why.
    ConversionTable* find(CodePage source, CodePage target);

    const std::string& directory() const { return directory_; }

private:
    void build();
    // The table of the pair: the first of its listed files that can be read.
    ConversionTable* lookUp(CodePage source, CodePage target);

    // Recursive: a download converts, and may look up another table.
    std::recursive_mutex mutex_;
    std::string directory_;
    TableDownloader downloader_;
    int ansiCodePage_;
    bool built_ = false;
    // By source and target, found in one step whatever the number of tables:
    // the names listed for the pair (several when they differ only in letter
    // case, in listing order), and the table once it was asked for.
    std::unordered_map<std::uint64_t, std::vector<std::string>> listed_;
    std::unordered_map<std::uint64_t, std::unique_ptr<ConversionTable>> tables_;
};

// The process's cache over the table directory of this library, downloading
// through WVCC_Get_ConvTable.
TableCache& processTableCache();

}  // namespace hlx::xlate
