#include "platform/dynamic_library.h"

#include <dlfcn.h>
#include <link.h>

#include <cctype>
#include <utility>

#include "platform/file_system.h"
#include "platform/system_paths.h"

namespace hlx::platform {

DynamicLibrary::~DynamicLibrary() { unload(); }

// Taking the handle out of other leaves it null there, so only one destructor calls dlclose on it.
DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)), lastError_(std::move(other.lastError_)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
    if (this != &other) {
        unload();
        handle_ = std::exchange(other.handle_, nullptr);
        lastError_ = std::move(other.lastError_);
    }
    return *this;
}

std::string DynamicLibrary::fileNameFor(const std::string& windowsName) {
    std::string base = windowsName;
    auto slash = base.find_last_of('/');
    if (slash != std::string::npos) base = base.substr(slash + 1);
    // The ".so" may stand anywhere, so "libx.so.1" is kept too; otherwise "dir/Abc.dll" becomes
    // "Abc" and then "libAbc.so".
    if (base.compare(0, 3, "lib") == 0 && base.find(".so") != std::string::npos) return base;
    if (base.size() > 4) {
        std::string ext = base.substr(base.size() - 4);
        for (auto& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        if (ext == ".DLL") base.resize(base.size() - 4);
    }
    return "lib" + base + ".so";
}

bool DynamicLibrary::load(const std::string& windowsName) {
    unload();
    const std::string file = fileNameFor(windowsName);
    // Next to the asking module first, then in its private folder; for code
    // linked into a program in bin/, the lib/ folder beside it (the RUNPATH
    // rules $ORIGIN, $ORIGIN/hlx and the programs' $ORIGIN/../lib, applied
    // here because a sanitizer's dlopen interceptor hides the caller's own
    // RUNPATH from the loader).
    const std::string moduleDir = ownModuleDirectory();
    for (const std::string& local : {joinPath(moduleDir, file), joinPath(joinPath(moduleDir, kPrivateFolderName), file),
                                     joinPath(joinPath(moduleDir, "../lib"), file)}) {
        if (handle_) break;
        if (fileExists(local)) handle_ = dlopen(local.c_str(), RTLD_NOW | RTLD_LOCAL);
    }
    if (!handle_) handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* err = dlerror();
        lastError_ = err ? err : ("cannot load " + file);
        return false;
    }
    lastError_.clear();
    return true;
}

void DynamicLibrary::unload() {
    if (handle_) dlclose(handle_);
    handle_ = nullptr;
}

std::string DynamicLibrary::path() const {
    if (!handle_) return {};
    link_map* map = nullptr;
    if (dlinfo(handle_, RTLD_DI_LINKMAP, &map) != 0 || !map || !map->l_name) return {};
    return map->l_name;
}

void* DynamicLibrary::symbol(const char* name) const {
    if (!handle_ || !name) return nullptr;
    return dlsym(handle_, name);
}

std::string ownModuleDirectory() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&ownModuleDirectory), &info) == 0 || !info.dli_fname)
        return ".";
    std::string path = info.dli_fname;
    // Without a slash the name has no folder to cut off, so the executable's full path is used
    // instead.
    if (path.find('/') == std::string::npos) path = executablePath();
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

}  // namespace hlx::platform
