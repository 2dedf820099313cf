// hlx tables [--download HOST FROM TO]: the conversion tables present, or a
// download of one.
#include <dirent.h>
#include <dlfcn.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "commands.h"
#include "hlx4cpxl.h"
#include "hlx4wvc9.h"
#include "host_session.h"
#include "return_code_text.h"

namespace hlx::cli {
namespace {

// Each character goes in as unsigned char because std::toupper is undefined for negative values,
// which a plain char above 0x7F can be.
std::string upperCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// The folder named "HALTBL" (any letter case) inside `folder`, or "".
std::string tableFolderIn(const std::string& folder) {
    // An empty `folder` stands for the root: "/" is opened, and the paths built below become "/"
    // plus the entry name.
    DIR* dir = ::opendir(folder.empty() ? "/" : folder.c_str());
    if (!dir) return "";
    std::string found;
    while (const dirent* e = ::readdir(dir)) {
        struct stat st{};
        const std::string path = folder + "/" + e->d_name;
        // The name is compared first, so stat runs only on a match. stat follows symbolic links,
        // so a link to a directory counts, while a plain file named HALTBL is passed over.
        if (upperCase(e->d_name) == "HALTBL" && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
            found = path;
            break;
        }
    }
    ::closedir(dir);
    return found;
}

// The table directory of libHLX4CPXL.so, found as the library finds it:
// the "HALTBL" folder beside the library; else, for a library kept in a
// folder named "SYSTEM" (any letter case), the "HALTBL" folder of the
// folder that holds that one, or that folder itself; else the library's
// own folder.
std::string tableDirectory() {
    Dl_info info{};
    // dladdr names the file that holds the address of FVDCXL_Convert, so the search needs no
    // configured path.
    if (!dladdr(reinterpret_cast<void*>(&FVDCXL_Convert), &info) || !info.dli_fname) return "";
    // Resolving symbolic links starts the search where the library really lies. When realpath
    // fails it returns null: the loader's own name is used instead, and freeing null does nothing.
    char* resolved = ::realpath(info.dli_fname, nullptr);
    std::string folder = resolved ? resolved : info.dli_fname;
    std::free(resolved);
    const auto slash = folder.rfind('/');
    folder = slash == std::string::npos ? "." : folder.substr(0, slash);
    if (std::string tables = tableFolderIn(folder); !tables.empty()) return tables;
    // The last path component named SYSTEM.
    for (std::size_t end = folder.size(); end > 0;) {
        // Takes the path components from last to first. For "/opt/System/lib", end 15 gives "lib";
        // then end 11 gives "System" with begin 5, so `outer` becomes "/opt".
        const std::size_t cut = folder.rfind('/', end - 1);
        const std::size_t begin = cut == std::string::npos ? 0 : cut + 1;
        if (upperCase(folder.substr(begin, end - begin)) == "SYSTEM") {
            // The slash before the component is dropped too: for "/SYSTEM", begin is 1 and `outer`
            // is empty, which means the root.
            const std::string outer = begin > 0 ? folder.substr(0, begin - 1) : "";
            if (std::string tables = tableFolderIn(outer); !tables.empty()) return tables;
            return outer.empty() ? "/" : outer;
        }
        if (cut == std::string::npos) break;
        // A leading slash makes `end` 0, which stops the loop before `end - 1` could wrap around.
        end = cut;
    }
    return folder;
}

// "002504e4.TBL" -> 37, 1252 (any letter case).
bool tablePair(const std::string& name, unsigned& source, unsigned& target) {
    // Four digits, four digits and ".TBL" make 12 characters; with the length settled, the substr
    // calls below stay in range.
    if (name.size() != 12) return false;
    std::string ext = name.substr(8);
    std::transform(ext.begin(), ext.end(), ext.begin(), ::toupper);
    // The digits are checked beforehand because strtoul alone would also take blanks, a sign or a
    // "0x" prefix.
    if (ext != ".TBL" || name.substr(0, 8).find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return false;
    source = static_cast<unsigned>(std::strtoul(name.substr(0, 4).c_str(), nullptr, 16));
    target = static_cast<unsigned>(std::strtoul(name.substr(4, 4).c_str(), nullptr, 16));
    return true;
}

// Goes by file names and sizes alone; no table is opened, so a listed file may still fail to load.
ExitStatus listTables(const Arguments& args) {
    OutputFormat format;
    if (!outputFormatOf(args, format)) return usageError("tables", "--format takes text, csv or json");
    const std::string folder = tableDirectory();
    DIR* dir = folder.empty() ? nullptr : ::opendir(folder.c_str());
    if (!dir) {
        std::fprintf(stderr, "hlx tables: no table directory found (%s)\n", folder.c_str());
        return kExitNotFound;
    }
    // The code pages stay numbers until after the sort, so 37 comes before 1252; as texts, "1252"
    // would come first.
    struct Row {
        unsigned source, target;
        long long size;
        std::string name;
    };
    std::vector<Row> rows;
    while (const dirent* e = ::readdir(dir)) {
        unsigned source, target;
        struct stat st{};
        // `source` and `target` are set only when tablePair succeeds, so it has to stand first in
        // this condition.
        if (tablePair(e->d_name, source, target) && ::stat((folder + "/" + e->d_name).c_str(), &st) == 0 &&
            S_ISREG(st.st_mode))
            rows.push_back({source, target, static_cast<long long>(st.st_size), e->d_name});
    }
    ::closedir(dir);
    std::sort(rows.begin(), rows.end(),
              [](const Row& a, const Row& b) { return a.source != b.source ? a.source < b.source : a.target < b.target; });
    Table table{{"from", "to", "size", "file"}, {}, {true, true, true, false}};
    for (const auto& r : rows)
        table.rows.push_back({std::to_string(r.source), std::to_string(r.target), std::to_string(r.size),
                              folder + "/" + r.name});
    writeTable(stdout, table, format);
    return kExitOk;
}

}  // namespace

ExitStatus runTables(int argc, char** argv, int first) {
    OptionSet accepted;
    addHostOptions(accepted);
    accepted.flags.insert("--download");
    accepted.valued.insert("--format");
    Arguments args;
    bool done;
    // Up to three arguments are accepted here because the exact number depends on --download: none
    // without it, three with it. Both cases are checked below.
    ExitStatus status = parseCommand("tables", argc, argv, first, accepted, 0, 3, args, done);
    if (status != kExitOk || done) return status;
    if (!args.has("--download")) {
        if (!args.positional.empty()) return usageError("tables", "arguments are for --download");
        return listTables(args);
    }
    if (args.positional.size() != 3) return usageError("tables", "--download needs HOST FROM TO");
    int ccsids[2];
    for (int i = 0; i < 2; ++i) {
        char* end = nullptr;
        const long v = std::strtol(args.positional[1 + i].c_str(), &end, 10);
        // `*end` is nonzero when something follows the digits, as in "37x". A number too large for
        // long comes back as the largest or smallest long and fails the range check.
        if (args.positional[1 + i].empty() || *end || v <= 0 || v > 65535)
            return usageError("tables", "a CCSID is a number from 1 to 65535");
        ccsids[i] = static_cast<int>(v);
    }
    std::string location;
    if ((status = openHost(args, args.positional[0], location)) != kExitOk) return status;
    // Sign on first: the download goes to the host of the last credentials used.
    U2 ccsid = 0;
    if ((status = connectHost(location, ccsid)) != kExitOk) return status;
    const int rc = WVCC_Get_ConvTable(ccsids[0], ccsids[1]);
    // Runs whether or not the download succeeded, so the failure return below leaves no connection
    // to shut down.
    WVCC_Shutdown_Server_TCP(location.c_str());
    if (rc != HLX4WVC9_OK) {
        std::fprintf(stderr, "hlx tables: the table from %d to %d could not be downloaded (return code %d); "
                     "%s tells why\n", ccsids[0], ccsids[1], rc, errorLogPath().c_str());
        return rc == WVCC_CONVTABLE_NO_HOST ? kExitConnection : kExitNotFound;
    }
    std::printf("downloaded the table from %d to %d into %s\n", ccsids[0], ccsids[1], tableDirectory().c_str());
    return kExitOk;
}

}  // namespace hlx::cli
