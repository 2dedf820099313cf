#pragma once
// One conversion table: a pair of code pages and, once loaded, the bytes of
// its table file. Loaded under the table cache's lock; once loaded, read by
// the converters of every thread without one.
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "code_page_registry.h"
#include "single_byte_routines.h"
#include "table_layout.h"

namespace hlx::xlate {

// "%04x%04x.TBL" of the two code pages.
std::string tableFileName(CodePage source, CodePage target);

class ConversionTable {
public:
    ConversionTable(CodePage source, CodePage target, std::string fileName)
        : source_(source), target_(target), fileName_(std::move(fileName)) {}

    CodePage source() const { return source_; }
    CodePage target() const { return target_; }
    const std::string& fileName() const { return fileName_; }

    // Loads the file from `directory` on first use (later uses only count).
    // A file that cannot be read, is shorter than its header or than the
    // length it declares is refused with the engine's message.
    bool load(const std::string& directory);
    enum class Loaded { kYes, kUnreadable, kInvalid };
    // The same for a file whose name is the one on disk (from the folder's
    // listing): nothing is looked up, and the answer says why not, without
    // a message.
    Loaded loadListed(const std::string& directory);

    bool isLoaded() const { return loadCount_ > 0; }
    Bytes data() const { return {data_.data(), data_.size()}; }

    // The reverse index of this single-byte-to-UCS-2 table, built on first
    // use (by one thread, the others wait for it) and kept with the data.
    // REQUIRES: `view` is of this table's data.
    const ReverseIndex& reverseIndex(const SingleByteView& view);

private:
    Loaded loadFrom(const std::string& path);

    CodePage source_;
    CodePage target_;
    std::string fileName_;
    std::vector<std::uint8_t> data_;
    std::atomic<std::uint32_t> loadCount_{0};
    std::once_flag reverseIndexBuilt_;
    std::unique_ptr<ReverseIndex> reverseIndex_;
};

}  // namespace hlx::xlate
