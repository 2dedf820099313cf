// hlx convert --from CP --to CP [--hex] [--in-hex]: convert standard input.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "commands.h"
#include "hlx4cpxl.h"
#include "terminal_text.h"

namespace hlx::cli {
namespace {

// Accepts a complete decimal number only: "37x" stops at the 'x' and an empty text is refused
// explicitly, because strtol would leave `end` at its terminator. `codePage` is unchanged on
// failure.
bool codePageOf(const std::string& text, std::uint32_t& codePage) {
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end || v < 0 || v > 65535) return false;
    codePage = static_cast<std::uint32_t>(v);
    return true;
}

// One read may return less than the buffer holds, so the loop runs until read returns 0 at the end
// of the input. On an error `out` keeps what was read before it.
bool readAll(int fd, std::string& out) {
    char buffer[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) return false;
        if (n == 0) return true;
        out.append(buffer, static_cast<std::size_t>(n));
    }
}

}  // namespace

ExitStatus runConvert(int argc, char** argv, int first) {
    OptionSet accepted;
    accepted.flags.insert({"--hex", "--in-hex"});
    accepted.valued.insert({"--from", "--to"});
    Arguments args;
    bool done;
    ExitStatus status = parseCommand("convert", argc, argv, first, accepted, 0, 0, args, done);
    if (status != kExitOk || done) return status;
    std::uint32_t from = 0, to = 0;
    if (!args.value("--from") || !args.value("--to")) return usageError("convert", "--from and --to are needed");
    if (!codePageOf(*args.value("--from"), from) || !codePageOf(*args.value("--to"), to))
        return usageError("convert", "a code page is a number from 0 to 65535");

    std::string input;
    if (!readAll(0, input)) {
        std::perror("hlx convert: standard input");
        return kExitUsage;
    }
    // The input is copied for the call because the same string receives the decoded bytes.
    if (args.has("--in-hex") && !bytesOfHex(std::string(input), input))
        return usageError("convert", "standard input is not hex digits");
    // With this limit the first target size, three times the input plus 16, still fits the 32-bit
    // length passed to the conversion.
    if (input.size() > 0x3FFFFFFFu) return usageError("convert", "standard input is too large");

    std::vector<unsigned char> target(input.size() * 3 + 16);
    std::uint32_t errors = 0, firstError = 0, written = 0;
    int rc = FVDCXL_INTERNAL_FAILURE;
    // Only a buffer that is too small leads to another attempt. For 10 input bytes the target
    // starts at 46 and grows to 92, or to `written` + 16 if that is larger. After three attempts
    // the code reaches the default case below.
    for (int attempt = 0; attempt < 3; ++attempt) {
        rc = FVDCXL_Convert(from, to, reinterpret_cast<const unsigned char*>(input.data()), target.data(),
                            static_cast<std::uint32_t>(input.size()), static_cast<std::uint32_t>(target.size()),
                            &errors, &firstError, &written);
        if (rc != FVDCXL_BUFFER_TOO_SMALL) break;
        target.resize(std::max<std::size_t>(target.size() * 2, written + 16));
    }
    switch (rc) {
    case FVDCXL_OK:
    // Output with substitutes counts as a result: it is written in full, the exit status stays
    // kExitOk and a warning follows on standard error.
    case FVDCXL_SOME_NOT_CONVERTED:
        break;
    case FVDCXL_UNSUPPORTED:
    case FVDCXL_NO_TABLE:
        std::fprintf(stderr, "hlx convert: no conversion table from %u to %u (return code %d)\n", from, to, rc);
        return kExitNotFound;
    case FVDCXL_ENDS_INSIDE_DBCS:
        std::fprintf(stderr, "hlx convert: the input ends inside a double-byte character\n");
        return kExitFailed;
    default:
        std::fprintf(stderr, "hlx convert: the conversion failed (return code %d)\n", rc);
        return kExitFailed;
    }
    const std::string result(reinterpret_cast<const char*>(target.data()), written);
    // Hex output ends with a line feed; converted bytes are written exactly as they are, zero
    // bytes included.
    if (args.has("--hex"))
        std::printf("%s\n", hexOf(result).c_str());
    else
        std::fwrite(result.data(), 1, result.size(), stdout);
    if (rc == FVDCXL_SOME_NOT_CONVERTED)
        std::fprintf(stderr, "hlx convert: %u characters could not be converted (the first at byte %u): "
                     "the target's substitute stands in their place\n", errors, firstError);
    return kExitOk;
}

}  // namespace hlx::cli
