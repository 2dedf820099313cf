#include "remotecall/table_file_writer.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "base/error_log.h"
#include "base/exceptions.h"
#include "base/message_numbers.h"
#include "base/message_text.h"
#include "platform/dynamic_library.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/profile.h"
#include "platform/system_paths.h"

namespace hlx::remotecall {

namespace {

constexpr const char* kEngineLibrary = "HLX4CPXL.DLL";
constexpr const char* kTableFolder = "HALTBL";
constexpr const char* kRunTimeKey = "SOFTWARE\\Norvex\\Vantix for RPG Applications\\Run-Time";

std::string& directoryCache() {
    static std::string cache;
    return cache;
}

// The folder of the engine the run-time loads, or nothing.
std::optional<std::string> engineDirectory() {
    platform::DynamicLibrary engine;
    if (!engine.load(kEngineLibrary)) return std::nullopt;
    const std::string path = engine.path();
    if (path.empty()) return std::nullopt;
    return platform::directoryOf(path);
}

// The folder the engine looks in for its tables when they have no "HALTBL"
// folder: for an engine kept in a folder named "SYSTEM" (any letter case) the
// folder that holds that one, else the engine's own folder. Only a whole
// folder name counts, so that "/opt/ecosystem" is not cut.
std::string besideSystemFolder(const std::string& directory) {
    return platform::beforeLastFolderNamed(directory, "SYSTEM").value_or(directory);
}

// The file on the executable search path, or nothing.
std::optional<std::string> onSearchPath(const std::string& fileName) {
    const std::string path = platform::getEnvOr("PATH", "");
    std::size_t start = 0;
    while (start <= path.size()) {
        const auto end = std::min(path.find(':', start), path.size());
        const std::string folder = path.substr(start, end - start);
        if (!folder.empty()) {
            const std::string candidate = platform::resolveCaseInsensitive(platform::joinPath(folder, fileName));
            if (platform::fileExists(candidate)) return candidate;
        }
        start = end + 1;
    }
    return std::nullopt;
}

std::string withoutTrailingBlanks(std::string text) {
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

}  // namespace

std::string runTimeDirectory() {
    static std::mutex mutex;  // the first thread that asks finds it
    std::lock_guard<std::mutex> lock(mutex);
    std::string& cache = directoryCache();
    if (!cache.empty()) return cache;
    if (const auto engine = engineDirectory()) {
        cache = besideSystemFolder(*engine);
        return cache;
    }
    diag::writeDirectToSystemDriveLog(diag::messageText(msg::kRunTimeDirectoryNotFound));
    return platform::systemDrive();
}

std::string tableFilePath(const std::string& fileName) {
    // The engine reads the "HALTBL" folder beside itself, then the one of
    // its private folder, before the one of the run-time directory; the
    // download writes where it will be read.
    std::vector<std::string> folders;
    if (const auto engine = engineDirectory()) {
        folders.push_back(*engine);
        folders.push_back(platform::joinPath(*engine, platform::kPrivateFolderName));
    }
    folders.push_back(runTimeDirectory());
    for (const std::string& folder : folders) {
        const std::string tables = platform::resolveCaseInsensitive(platform::joinPath(folder, kTableFolder));
        if (platform::directoryExists(tables))
            return platform::resolveCaseInsensitive(platform::joinPath(tables, fileName));
    }
    if (const auto found = onSearchPath(fileName)) return *found;
    if (const auto data = platform::readProfileValue(kRunTimeKey, "Data")) {
        const std::string folder = withoutTrailingBlanks(*data);
        if (folder.empty()) return fileName;
        return platform::joinPath(platform::joinPath(folder, kTableFolder), fileName);
    }
    // Where the engine reads tables from when it has no "HALTBL" folder, so
    // that the table downloaded is the table found.
    if (const auto engine = engineDirectory()) return platform::joinPath(besideSystemFolder(*engine), fileName);
    return std::string();
}

void writeTableFile(const std::string& fileName, const std::string& contents) {
    const std::string path = tableFilePath(fileName);
    if (!path.empty() && platform::writeFileAtomically(path, contents, false) == 0) return;
    diag::errorLog().logMessage(msg::kConversionTableNotWritten, {path});
    HLX_RAISE(WvccCommException(diag::messageText(msg::kConversionTableNotWritten, {path}), msg::kConversionTableNotWritten));
}

}  // namespace hlx::remotecall
