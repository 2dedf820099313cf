// hlx call HOST LIB/PGM --in/--in-hex/--inout/--inout-hex/--out ...: call a
// host program, print its output parameters as text and hex.
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "commands.h"
#include "hlx4cpxl.h"
#include "hlx4wvc9.h"
#include "host_session.h"
#include "message_area.h"
#include "terminal_text.h"

namespace hlx::cli {
namespace {

// Both limits are repeated as plain numbers in the usage messages of runCall, so they have to
// change together.
constexpr int kMaxParameters = 25;
constexpr std::size_t kMaxData = 60000;

struct Parameter {
    U2 usage;
    std::string bytes;     // as sent (host form); zeros for an output parameter
    bool text;             // given as text: converted to the host's CCSID
};

// Workstation text in the host's CCSID; false when it cannot be converted.
bool toHost(const std::string& text, U2 ccsid, std::string& out) {
    if (text.empty()) {
        out.clear();
        return true;
    }
    // The conversion writes to a separate buffer and `out` is assigned only afterwards, so runCall
    // can pass one string as source and target. Four bytes per source byte plus 16 leave room for
    // text that grows.
    std::vector<unsigned char> target(text.size() * 4 + 16);
    std::uint32_t errors = 0, firstError = 0, written = 0;
    const int rc = FVDCXL_Convert(0, ccsid, reinterpret_cast<const unsigned char*>(text.data()), target.data(),
                                  static_cast<std::uint32_t>(text.size()), static_cast<std::uint32_t>(target.size()),
                                  &errors, &firstError, &written);
    if (rc != FVDCXL_OK) return false;
    out.assign(reinterpret_cast<const char*>(target.data()), written);
    return true;
}

}  // namespace

ExitStatus runCall(int argc, char** argv, int first) {
    OptionSet accepted;
    addHostOptions(accepted);
    accepted.valued.insert({"--in", "--in-hex", "--inout", "--inout-hex", "--out", "--format"});
    Arguments args;
    bool done;
    ExitStatus status = parseCommand("call", argc, argv, first, accepted, 2, 2, args, done);
    if (status != kExitOk || done) return status;
    OutputFormat format;
    if (!outputFormatOf(args, format)) return usageError("call", "--format takes text, csv or json");

    std::vector<Parameter> parameters;
    for (const auto& [name, value] : args.options) {
        Parameter p{WVCC_USAGE_INPUT, value, false};
        if (name == "--in" || name == "--inout") {
            p.text = true;
        } else if (name == "--in-hex" || name == "--inout-hex") {
            if (!bytesOfHex(value, p.bytes)) return usageError("call", name + " takes hex digits: " + value);
        } else if (name == "--out") {
            char* end = nullptr;
            const long length = std::strtol(value.c_str(), &end, 10);
            if (value.empty() || *end || length <= 0 || length > static_cast<long>(kMaxData))
                return usageError("call", "--out takes a length of 1 to 60000 bytes: " + value);
            p.bytes.assign(static_cast<std::size_t>(length), '\0');
        } else {
            continue;
        }
        if (name == "--inout" || name == "--inout-hex") p.usage = WVCC_USAGE_INPUT_OUTPUT;
        if (name == "--out") p.usage = WVCC_USAGE_OUTPUT;
        parameters.push_back(std::move(p));
    }
    if (parameters.size() > kMaxParameters) return usageError("call", "more than 25 parameters");

    std::string location;
    if ((status = openHost(args, args.positional[0], location)) != kExitOk) return status;
    U2 ccsid = 0;
    if ((status = connectHost(location, ccsid)) != kExitOk) return status;

    std::vector<U2> descriptor{0, static_cast<U2>(parameters.size())};
    std::string data;
    for (auto& p : parameters) {
        if (p.text && !toHost(p.bytes, ccsid, p.bytes)) {
            std::fprintf(stderr, "hlx: a text parameter cannot be converted to CCSID %u\n", ccsid);
            return kExitUsage;
        }
        if (data.size() + p.bytes.size() > kMaxData) return usageError("call", "more than 60000 bytes of parameters");
        descriptor.insert(descriptor.end(), {static_cast<U2>(data.size()), static_cast<U2>(p.bytes.size()), p.usage});
        data += p.bytes;
    }
    descriptor[0] = static_cast<U2>(data.size());
    if (data.empty()) data.push_back('\0');

    MessageArea area;
    const int rc = WVCC_Run_Server_Pgm(args.positional[1].c_str(), location.c_str(), descriptor.data(), data.data(),
                                       area.data());
    for (const auto& m : area.messages())
        std::fprintf(stderr, "%s %s(%d) %s\n", printableText(m.id, 0).c_str(), printableText(m.type, 0).c_str(),
                     m.severity, printableText(m.text, 0).c_str());
    WVCC_Shutdown_Server_TCP(location.c_str());
    if (rc != HLX4WVC9_OK) {
        const auto code = static_cast<std::uint32_t>(rc);
        status = statusOfCallCode(code, area.firstSevereId());
        reportCallFailure("the call of " + args.positional[1] + " failed", code);
        return status;
    }

    // The output parameters come back as the rewritten descriptor describes
    // them (over SNA the buffer comes back in place: the descriptor as sent).
    Table table{{"parameter", "length", "text", "hex"}, {}, {true, true, false, false}};
    std::vector<std::size_t> outputNumbers;
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].usage != WVCC_USAGE_INPUT) outputNumbers.push_back(i + 1);
    const std::size_t described = descriptor[1];
    for (std::size_t i = 0, k = 0; i < described && 2 + 3 * i + 2 < descriptor.size(); ++i) {
        const std::size_t offset = descriptor[2 + 3 * i], length = descriptor[3 + 3 * i];
        if (descriptor[4 + 3 * i] == WVCC_USAGE_INPUT) continue;
        if (offset + length > data.size()) break;
        const std::string bytes = data.substr(offset, length);
        const std::size_t number = k < outputNumbers.size() ? outputNumbers[k] : i + 1;
        ++k;
        table.rows.push_back({std::to_string(number), std::to_string(length), printableText(bytes, ccsid), hexOf(bytes)});
    }
    writeTable(stdout, table, format);
    return kExitOk;
}

}  // namespace hlx::cli
