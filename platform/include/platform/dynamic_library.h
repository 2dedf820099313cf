#pragma once
// Loading a library by its Windows name ("X.DLL" or "X") and binding entry
// points by name. The library file is libX.so, searched first in the folder
// of the module that asks (the RUNPATH $ORIGIN rule), then in its private
// folder (the RUNPATH $ORIGIN/hlx rule), then in ../lib beside it (where a
// program in bin/ finds its libraries), then by the loader.
#include <string>

namespace hlx::platform {

// The private folder of the run-time's libraries, a folder of this name
// beside them: where a library installed in a public library folder (such
// as /usr/lib/<multiarch>) finds what it loads by name and the files it
// reads from beside itself (the stand-ins, the message file, the tables).
// In the build tree everything lies in one folder and there is none.
inline constexpr const char* kPrivateFolderName = "hlx";

class DynamicLibrary {
public:
    DynamicLibrary() = default;
    ~DynamicLibrary();
    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;
    DynamicLibrary(DynamicLibrary&& other) noexcept;
    DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;

    // Loads the library; false (and lastError() set) when it cannot be loaded.
    bool load(const std::string& windowsName);
    bool isLoaded() const { return handle_ != nullptr; }
    void unload();

    // The entry point, or nullptr when the library lacks it.
    void* symbol(const char* name) const;

    template <typename Fn>
    Fn entry(const char* name) const { return reinterpret_cast<Fn>(symbol(name)); }

    const std::string& lastError() const { return lastError_; }

    // The full path of the loaded file; "" when nothing is loaded.
    std::string path() const;

    // "X.DLL" -> "libX.so"; a name that already starts with "lib" and ends in
    // ".so" is kept.
    static std::string fileNameFor(const std::string& windowsName);

private:
    void* handle_ = nullptr;
    std::string lastError_;
};

// The folder holding the shared object (or executable) that contains this code.
std::string ownModuleDirectory();

}  // namespace hlx::platform
