#include "conversion_table.h"

#include <cstdio>

#include "engine_log.h"
#include "platform/file_system.h"
#include "platform/text_file.h"

namespace hlx::xlate {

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
    const auto content = platform::readWholeFile(path);
    std::optional<Bytes> declared;
    if (content)
        declared = declaredTableData(
            Bytes(reinterpret_cast<const std::uint8_t*>(content->data()), content->size()));
    if (!declared) {
        logEngineMessage("Conversion table " + upperCase(fileName_) + " is invalid or corrupted.");
        return false;
    }
    data_.assign(declared->begin(), declared->end());
    ++loadCount_;
    return true;
}

const ReverseIndex& ConversionTable::reverseIndex(const SingleByteView& view) {
    std::call_once(reverseIndexBuilt_, [&] { reverseIndex_ = std::make_unique<ReverseIndex>(view); });
    return *reverseIndex_;
}

}  // namespace hlx::xlate
