#include "output_files.h"

#include <cctype>
#include <cstring>
#include <set>

#include "hlx4hapi.h"
#include "hlx4impo.h"
#include "impo_guard.h"
#include "platform/directory_listing.h"
#include "platform/file_system.h"
#include "platform/system_paths.h"
#include "platform/win_errors.h"

namespace hlx::impo {

namespace {

constexpr std::size_t kNameLength = 8;
constexpr char kExtension[] = ".ODG";
// "C:\ZAVEDOZ" of the system the files are made for.
constexpr char kDefaultFolder[] = "ZAVEDOZ";

std::string upper(std::string text) {
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

int outputFolder(const char* outputDirectory, std::string& folder) {
    if (outputDirectory && *outputDirectory) {
        folder = outputDirectory;
        if (!hlx::platform::createDirectories(folder)) return SetDosRC(hlx::platform::kWinPathNotFound);
        return IMPO_OK;
    }
    // The default path comes back as a string, not a status, so the folder is checked afterwards.
    folder = hlx::platform::ensureFolderPath(hlx::platform::systemDrive(), {kDefaultFolder});
    return hlx::platform::directoryExists(folder) ? IMPO_OK : SetDosRC(hlx::platform::kWinPathNotFound);
}

int writeWindowFile(const std::string& path, const std::string& content) {
    const int error = hlx::platform::replaceFile(path, content);
    return error == 0 ? IMPO_OK : SetDosRC(error);
}

}  // namespace hlx::impo

extern "C" HLX4IMPO_API int CreateFileName(const char* recordName, char* fileName, const char* outputDirectory) {
    using namespace hlx::impo;
    return guarded(__func__, [&] {
        std::string folder;
        int code = outputFolder(outputDirectory, folder);
        if (code != IMPO_OK) return code;
        // Letters and digits of the record name, 8 of them, padded with "0".
        std::string name;
        for (std::size_t i = 0; recordName && i < 10 && recordName[i]; ++i)
            if (std::isalnum(static_cast<unsigned char>(recordName[i]))) name += recordName[i];
        name.resize(kNameLength, '0');
        // Every entry of the folder counts, whatever its kind (a symbolic
        // link too), in any letter case.
        std::set<std::string> taken;
        for (const std::string& entry : hlx::platform::listDirectory(folder)) taken.insert(upper(entry));
        std::string candidate = name;
        for (unsigned counter = 1; taken.count(upper(candidate + kExtension)) != 0; ++counter) {
            const std::string digits = std::to_string(counter);
            if (digits.size() > kNameLength) return IMPO_RC_NO_FILE_NAME;
            candidate = name.substr(0, kNameLength - digits.size()) + digits;
        }
        if (fileName) std::memcpy(fileName, (candidate + kExtension).c_str(), IMPO_FILE_NAME_SIZE);
        return IMPO_OK;
    });
}
