/*
 * Finds the table for a pair of code pages among the files of one folder, then by download, and
 * keeps it for later look-ups. The first find lists the folder into listed_; lookUp takes a pair
 * out of listed_ when it first tries its files, and stores the one it could read in tables_. Both
 * maps are guarded by the mutex that find holds throughout, so build and lookUp must run under it.
 */
#include "table_cache.h"

#include <cctype>

#include "engine_log.h"
#include "engine_settings.h"
#include "hlx4wvc9.h"
#include "platform/directory_listing.h"
#include "platform/dynamic_library.h"
#include "platform/file_system.h"
#include "table_directory.h"

namespace hlx::xlate {
namespace {

// The code page written as the hexadecimal digits of name[from, from + 4).
std::optional<CodePage> hexCodePage(const std::string& name, std::size_t from) {
    // The caller makes sure name has from + 4 characters. Either letter case is taken: "04E4"
    // gives 1252.
    CodePage value = 0;
    for (std::size_t k = from; k < from + 4; ++k) {
        const unsigned char c = static_cast<unsigned char>(name[k]);
        if (!std::isxdigit(c)) return std::nullopt;
        value = value * 16 + static_cast<CodePage>(std::isdigit(c) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    return value;
}

std::uint64_t pairKey(CodePage source, CodePage target) {
    return (static_cast<std::uint64_t>(source) << 32) | target;
}

bool hasTableExtension(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    return dot != std::string::npos && upperCase(name.substr(dot)) == ".TBL";
}

}  // namespace

TableCache::TableCache(std::string directory, TableDownloader downloader, int ansiCodePage)
    : directory_(std::move(directory)), downloader_(std::move(downloader)), ansiCodePage_(ansiCodePage) {}

void TableCache::build() {
    // Set before listing, so the folder is read once; a file that appears later is reached only
    // through the download in find.
    built_ = true;
    for (const std::string& name : platform::listDirectory(directory_)) {
        // Twelve is eight digits plus ".TBL", which also keeps both hexCodePage calls inside the
        // name.
        if (name.find('.') == std::string::npos || !hasTableExtension(name) || name.size() < 12) continue;
        const auto source = hexCodePage(name, 0);
        const auto target = hexCodePage(name, 4);
        if (!source || !target) continue;
        listed_[pairKey(*source, *target)].push_back(name);
    }
}

ConversionTable* TableCache::lookUp(CodePage source, CodePage target) {
    const std::uint64_t key = pairKey(source, target);
    if (const auto it = tables_.find(key); it != tables_.end()) return it->second.get();
    const auto names = listed_.find(key);
    if (names == listed_.end()) return nullptr;
    // Names that differ only in letter case: the first listed that can be
    // read, loaded at once by the name the listing gave.
    for (const std::string& name : names->second) {
        auto table = std::make_unique<ConversionTable>(source, target, name);
        const ConversionTable::Loaded loaded = table->loadListed(directory_);
        if (loaded == ConversionTable::Loaded::kUnreadable) {
            logEngineMessage("Conversion table " + upperCase(name) + " not found.");
            continue;
        }
        // An invalid one is kept unloaded: every use says so, as its load fails.
        listed_.erase(names);
        // The names entry is gone, so `name` must not be used here; the table holds its own copy.
        return (tables_[key] = std::move(table)).get();
    }
    // The unreadable files are not tried again: this and later finds go on to the download step.
    listed_.erase(names);
    return nullptr;
}

ConversionTable* TableCache::find(CodePage source, CodePage target) {
    std::lock_guard<std::recursive_mutex> lock(mutex_);
    if (!built_) build();
    // A table that is present but fails to load ends the search here, without a download.
    if (ConversionTable* table = lookUp(source, target)) return table->load(directory_) ? table : nullptr;

    const bool doubleByteWorkstation = ansiCodePage_ == 932 || ansiCodePage_ == 936 ||
                                       ansiCodePage_ == 949 || ansiCodePage_ == 950;
    if (!doubleByteWorkstation && downloader_ && downloader_(source, target) == 0) {
        // Stored before loading, so even after a failed load later finds meet this table in lookUp
        // and do not download again.
        auto& table = tables_[pairKey(source, target)];
        table = std::make_unique<ConversionTable>(source, target, tableFileName(source, target));
        return table->load(directory_) ? table.get() : nullptr;
    }
    logEngineMessage("File " + upperCase(tableFileName(source, target)) + " was not found.");
    return nullptr;
}

TableCache& processTableCache() {
    // A function-local static is initialized once, even when several threads make the first call
    // together.
    static TableCache cache(
        tableDirectoryFor(platform::ownModuleDirectory()),
        [](CodePage source, CodePage target) {
            return WVCC_Get_ConvTable(static_cast<int>(source), static_cast<int>(target));
        },
        processAnsiCodePage());
    return cache;
}

}  // namespace hlx::xlate
