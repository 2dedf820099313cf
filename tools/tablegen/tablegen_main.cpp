// hlx_tablegen: writes conversion table files for libHLX4CPXL.so from ICU.
//
//   hlx_tablegen --all FOLDER        every table the run-time ships with
//   hlx_tablegen FROM TO FILE        the table for one pair of code pages
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/file_system.h"
#include "table_builder.h"

namespace {

// Returns 0 or the error code of the write, after reporting it. The string serves only as a byte
// container; its length is passed along, so zero bytes in a table are kept.
int writeTable(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    const int rc = hlx::platform::writeFileAtomically(
        path, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()), false);
    if (rc != 0) std::fprintf(stderr, "hlx_tablegen: cannot write %s (error %d)\n", path.c_str(), rc);
    return rc;
}

bool parseCodePage(const char* text, hlx::tablegen::CodePage& out) {
    char* end = nullptr;
    const unsigned long value = std::strtoul(text, &end, 10);
    // Trailing characters, as in "37x", leave `end` before the terminator. Empty text gets past
    // that test but gives 0, and a number too large for strtoul gives its maximum, so the range
    // test refuses both. `out` is set only on success.
    if (!end || *end != '\0' || value == 0 || value > 0xFFFF) return false;
    out = static_cast<hlx::tablegen::CodePage>(value);
    return true;
}

}  // namespace

// Exits with 0 when all went well, 1 when a folder, table or file could not be made, and 2 for
// wrong arguments.
int main(int argc, char** argv) {
    using namespace hlx::tablegen;
    if (argc == 3 && std::string(argv[1]) == "--all") {
        const std::string folder = argv[2];
        if (!hlx::platform::createDirectories(folder)) {
            std::fprintf(stderr, "hlx_tablegen: cannot create %s\n", folder.c_str());
            return 1;
        }
        int written = 0;
        // The first pair that fails ends the run; tables written before it stay in the folder.
        for (const auto& [from, to] : shippedPairs()) {
            const auto table = buildTableFile(from, to);
            if (!table) {
                std::fprintf(stderr, "hlx_tablegen: no table for %u to %u\n", from, to);
                return 1;
            }
            if (writeTable(hlx::platform::joinPath(folder, tableFileName(from, to)), *table) != 0) return 1;
            ++written;
        }
        std::printf("hlx_tablegen: %d tables in %s\n", written, folder.c_str());
        return 0;
    }
    CodePage from = 0;
    CodePage to = 0;
    // A code page that does not parse is not reported by itself but falls through to the usage
    // text.
    if (argc == 4 && parseCodePage(argv[1], from) && parseCodePage(argv[2], to)) {
        const auto table = buildTableFile(from, to);
        if (!table) {
            std::fprintf(stderr, "hlx_tablegen: ICU cannot build a table from %u to %u\n", from, to);
            return 1;
        }
        return writeTable(argv[3], *table) == 0 ? 0 : 1;
    }
    std::fprintf(stderr, "usage: hlx_tablegen --all FOLDER | hlx_tablegen FROM TO FILE\n");
    return 2;
}
