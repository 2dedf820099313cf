// hlx ping HOST: connect, sign on, report version, CCSID and the time taken.
#include <chrono>
#include <cstdio>

#include "commands.h"
#include "hlx4wvc9.h"
#include "host_session.h"

namespace hlx::cli {

// Prepares the host, times the first request and prints one line about the server. If the
// connection fails, connectHost has already written the message, so only the status is passed on.
ExitStatus runPing(int argc, char** argv, int first) {
    OptionSet accepted;
    addHostOptions(accepted);
    Arguments args;
    bool done;
    ExitStatus status = parseCommand("ping", argc, argv, first, accepted, 1, 1, args, done);
    if (status != kExitOk || done) return status;
    std::string location;
    if ((status = openHost(args, args.positional[0], location)) != kExitOk) return status;

    // The clock starts after openHost, so reading a password from standard input is not counted,
    // and it stops before the version is requested.
    const auto start = std::chrono::steady_clock::now();
    U2 ccsid = 0;
    status = connectHost(location, ccsid);
    const auto connected = std::chrono::steady_clock::now();
    if (status != kExitOk) return status;
    const std::uint32_t version = WVCR_Get_Server_Version(location.c_str());
    auto ms = [](auto from, auto to) { return std::chrono::duration<double, std::milli>(to - from).count(); };
    // The version has one byte each for version, release and modification: 0x00070400 prints as
    // V7R4M0.
    std::printf("host %s: server version V%uR%uM%u (0x%08X), CCSID %u, connected and signed on in %.1f ms\n",
                location.c_str(), (version >> 16) & 0xFF, (version >> 8) & 0xFF, version & 0xFF, version,
                static_cast<unsigned>(ccsid), ms(start, connected));
    WVCC_Shutdown_Server_TCP(location.c_str());
    return kExitOk;
}

}  // namespace hlx::cli
