/*
 * Reads a conversion table file into memory and counts how often it was asked for. load and
 * loadListed return at once when the data is already there; otherwise loadFrom reads and checks
 * the file, and only its success raises the count. The reverse index is built separately, on first
 * use.
 */
#include "conversion_table.h"

#include <cstdio>

#include "engine_log.h"
#include "platform/file_system.h"
#include "platform/text_file.h"

namespace hlx::xlate {

// Code pages 37 and 1252 give "002504e4.TBL".
std::string tableFileName(CodePage source, CodePage target) {
    char name[32];
    std::snprintf(name, sizeof name, "%04x%04x.TBL", static_cast<unsigned>(source),
                  static_cast<unsigned>(target));
    return name;
}

bool ConversionTable::load(const std::string& directory) {
    if (loadCount_ > 0) {
        ++loadCount_;
        return true;
    }
    const std::string path = platform::resolveCaseInsensitive(platform::joinPath(directory, fileName_));
    if (loadFrom(path) == Loaded::kYes) return true;
    logEngineMessage("Conversion table " + upperCase(fileName_) + " is invalid or corrupted.");
    return false;
}

ConversionTable::Loaded ConversionTable::loadListed(const std::string& directory) {
    if (loadCount_ > 0) {
        ++loadCount_;
        return Loaded::kYes;
    }
    return loadFrom(platform::joinPath(directory, fileName_));
}

ConversionTable::Loaded ConversionTable::loadFrom(const std::string& path) {
    const auto content = platform::readWholeFile(path);
    if (!content) return Loaded::kUnreadable;
    const std::optional<Bytes> declared =
        declaredTableData(Bytes(reinterpret_cast<const std::uint8_t*>(content->data()), content->size()));
    if (!declared) return Loaded::kInvalid;
    // Runs only after the content has passed the check, so a failed load leaves `data_` as it was.
    data_.assign(declared->begin(), declared->end());
    ++loadCount_;
    return Loaded::kYes;
}

const ReverseIndex& ConversionTable::reverseIndex(const SingleByteView& view) {
    // Built once, even with concurrent callers; the view of a later call is ignored.
    std::call_once(reverseIndexBuilt_, [&] { reverseIndex_ = std::make_unique<ReverseIndex>(view); });
    return *reverseIndex_;
}

}  // namespace hlx::xlate
