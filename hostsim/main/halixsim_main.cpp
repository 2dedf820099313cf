// halixsim: the host simulator. Loads (on first start) the fixture into its
// store, listens on the servers' ports plus the offset (given, or chosen
// with --port-offset auto), prints one ready line on standard output and
// serves until SIGINT or SIGTERM. With --tls the sign-on, remote-command,
// central and DDM servers also listen on their TLS ports.
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string_view>
#include <thread>

#include "appc_endpoint.h"
#include "central_session.h"
#include "ddm_redirector.h"
#include "database_files.h"
#include "ddm_service.h"
#include "file_database.h"
#include "port_mapper_session.h"
#include "port_offset.h"
#include "remote_command_session.h"
#include "server_runner.h"
#include "signon_session.h"
#include "sim_log.h"
#include "sim_ports.h"
#include "tls_certificates.h"
#include "tls_server_context.h"

// halixsim.txt: the help, also the man page (halixsim_help.cpp, generated).
extern const char* const kHalixsimHelp;

using namespace halixsim;

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitBind = 3;
constexpr int kExitStore = 4;
constexpr int kExitTls = 5;
constexpr std::size_t kAutoOffsetTries = 64;

struct ServedPort {
    std::string name;
    int wellKnown;
    std::string service;  // what the port mapper knows it by; empty: not mapped
    ServiceFactory factory;
    const TlsServerContext* tls = nullptr;
};

std::vector<ListenerPort> listenersAt(const std::vector<ServedPort>& served, int offset) {
    std::vector<ListenerPort> listeners;
    for (const auto& s : served) listeners.push_back({s.name, offset + s.wellKnown, s.factory, s.tls});
    return listeners;
}

// The TLS context of a run with --tls: the certificate and key given, or
// the simulator's own pair in the folder tls of its data folder (made on
// first start). Nothing, with the reason logged, when it cannot be set up.
std::unique_ptr<TlsServerContext> tlsContext(const SimSettings& settings) {
    std::string error;
    std::string certificate = settings.tlsCertificate, key = settings.tlsKey;
    if (certificate.empty()) {
        TlsPairFiles files;
        if (!ensureTlsPair(settings.dataDir + "/tls", settings.address, files, error)) {
            logLine("TLS: " + error);
            return nullptr;
        }
        certificate = files.serverCertificate;
        key = files.serverKey;
        logLine("TLS: serving " + certificate + "; clients trust " + files.caCertificate);
    }
    auto context = TlsServerContext::load(certificate, key, error);
    if (!context) logLine("TLS: " + error);
    return context;
}

// Binds every served port at the offset of the run, or with --port-offset
// auto at the first offset below the system's outgoing ports where all of
// them (and those of servers to come) are free. The offset, or nothing with
// `error` set.
std::optional<int> bindServedPorts(const SimSettings& settings, const std::vector<ServedPort>& served,
                                   ServerRunner& runner, std::vector<ListenerPort>& listeners, std::string& error) {
    std::vector<int> offsets = {settings.portOffset};
    if (settings.portOffsetAuto) {
        auto outgoing = ephemeralPorts();
        if (!outgoing) {
            error = std::string("--port-offset auto: cannot read the outgoing port range from ") + kEphemeralRangeFile;
            return std::nullopt;
        }
        auto start = static_cast<unsigned>(::getpid()) * 2654435761u ^
                     static_cast<unsigned>(std::chrono::steady_clock::now().time_since_epoch().count());
        offsets = offsetCandidates(*outgoing, port::kLowestServed, port::kHighestServed, start, kAutoOffsetTries,
                                   port::kOffsetStride);
        if (offsets.empty()) {
            error = "--port-offset auto: no offset puts the ports " + std::to_string(port::kLowestServed) + " to " +
                    std::to_string(port::kHighestServed) + " between 1024 and the outgoing ports " +
                    std::to_string(outgoing->first) + "-" + std::to_string(outgoing->last);
            return std::nullopt;
        }
    }
    for (int offset : offsets) {
        listeners = listenersAt(served, offset);
        BindResult result = runner.bind(listeners, error);
        if (result == BindResult::kBound) return offset;
        if (result == BindResult::kFailed || !settings.portOffsetAuto) return std::nullopt;
    }
    error = "--port-offset auto: every offset tried had a port in use (last: " + error + ")";
    return std::nullopt;
}

bool openHost(const SimSettings& settings, HostModel*& model, std::unique_ptr<HostModel>& owner) {
    std::error_code ec;
    std::filesystem::create_directories(settings.dataDir, ec);
    owner = std::make_unique<HostModel>(settings.dataDir + "/host.db");
    model = owner.get();
    if (owner->isEmpty()) {
        if (settings.fixturePath.empty()) {
            logLine("the store in " + settings.dataDir + " is new: --fixture is needed");
            return false;
        }
        std::ifstream in(settings.fixturePath, std::ios::binary);
        if (!in) {
            logLine("cannot read the fixture " + settings.fixturePath);
            return false;
        }
        std::ostringstream text;
        text << in.rdbuf();
        owner->loadFixture(text.str());
        logLine("fixture " + settings.fixturePath + " loaded into " + settings.dataDir + "/host.db");
    } else {
        logLine("using the host in " + settings.dataDir + "/host.db");
    }
    for (const auto& user : settings.expiredUsers) owner->setPasswordExpired(user, true);
    return true;
}

// The database of physical files (files.db beside host.db), filled from the
// fixture's "files" when it is new.
std::unique_ptr<db::FileDatabase> openFiles(const SimSettings& settings) {
    auto files = std::make_unique<db::FileDatabase>(db::fileDatabasePath(settings.dataDir), settings.durableWrites);
    if (files->isEmpty() && !settings.fixturePath.empty()) {
        std::ifstream in(settings.fixturePath, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        nlohmann::json fixture = nlohmann::json::parse(text.str(), nullptr, false);
        if (fixture.is_discarded() || !fixture.is_object()) throw std::runtime_error("fixture is not a JSON object");
        files->loadFixture(fixture.value("files", nlohmann::json::array()));
        logLine("files of the fixture loaded into " + db::fileDatabasePath(settings.dataDir));
    }
    return files;
}

}  // namespace

int main(int argc, char** argv) {
    // Help asked for is the answer, not a usage error: standard output, status 0.
    for (int i = 1; i < argc; ++i) {
        if (std::string_view(argv[i]) == "--help" || std::string_view(argv[i]) == "-h") {
            std::cout << kHalixsimHelp;
            return 0;
        }
    }
    std::string error;
    auto parsed = parseSettings(argc, argv, error);
    if (!parsed) {
        std::cerr << "halixsim: " << error << "\n" << usageText();
        return kExitUsage;
    }
    const SimSettings settings = *parsed;
    if (!settings.portOffsetAuto && settings.portOffset + port::kHighestServed > 65535) {
        std::cerr << "halixsim: --port-offset " << settings.portOffset << " puts port " << port::kHighestServed
                  << " above 65535\n";
        return kExitUsage;
    }

    // Signals are taken by one thread with sigwait; every other thread blocks them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    HostModel* model = nullptr;
    std::unique_ptr<HostModel> owner;
    std::unique_ptr<db::FileDatabase> files;
    try {
        if (!openHost(settings, model, owner)) return kExitStore;
        files = openFiles(settings);
    } catch (const std::exception& e) {
        logLine(std::string("cannot open the host: ") + e.what());
        return kExitStore;
    }
    db::InstalledFileDatabase installedFiles(*files);  // for the object catalogue and QVDEFILE
    auto maps = makeConversionMapProvider();
    SimHost host{settings, *model, *maps};
    ddm::DdmHost ddmHost{settings, *model, *files};

    // Every server the simulator runs: one line each (name in the log and
    // the ready line, well-known port, service name for the port mapper).
    ServicePorts services;
    std::vector<ServedPort> served = {
        {"signon", port::kSignon, "as-signon", [&host] { return std::make_unique<SignonSession>(host); }},
        {"remote-command", port::kRemoteCommand, "as-rmtcmd", [&host] { return std::make_unique<RemoteCommandSession>(host); }},
        {"central", port::kCentral, "as-central", [&host] { return std::make_unique<CentralSession>(host); }},
        {"port-mapper", port::kPortMapper, "", [&services] { return std::make_unique<PortMapperSession>(services); }},
        {"appc", port::kAppc, "", [&host, &ddmHost] { return std::make_unique<AppcEndpoint>(host, &ddmHost); }},
        {"ddm", port::kDdm, "", [&ddmHost] { return std::make_unique<ddm::DdmService>(ddmHost); }},
    };
    std::unique_ptr<TlsServerContext> tls;
    if (settings.tls) {
        tls = tlsContext(settings);
        if (!tls) return kExitTls;
        const std::vector<std::pair<std::string, int>> tlsPorts = {{"signon", port::kSignonTls},
                                                                   {"remote-command", port::kRemoteCommandTls},
                                                                   {"central", port::kCentralTls},
                                                                   {"ddm", port::kDdmTls}};
        const std::vector<ServedPort> clear = served;
        for (const auto& [name, number] : tlsPorts)
            for (const auto& s : clear)
                if (s.name == name) served.push_back({name + "-tls", number, "", s.factory, tls.get()});
    }
    ServerRunner runner(settings.address, settings.maxConnections, settings.idleTimeoutSeconds, settings.queueWaitSeconds);
    std::vector<ListenerPort> listeners;
    std::optional<int> offset = bindServedPorts(settings, served, runner, listeners, error);
    if (!offset) {
        logLine(error);
        return kExitBind;
    }
    for (const auto& s : served)
        if (!s.service.empty()) services[s.service] = *offset + s.wellKnown;
    ddm::DdmRedirector redirector(ddmHost, runner, *offset);
    std::thread signalWaiter([&runner, stopSignals] {
        int received = 0;
        sigwait(&stopSignals, &received);
        logLine(std::string("stopping on ") + (received == SIGINT ? "SIGINT" : "SIGTERM"));
        runner.stop();
    });
    std::string ready = "halixsim ready on " + settings.address;
    for (const auto& l : listeners) ready += " " + l.name + "=" + std::to_string(l.number);
    std::cout << ready << " offset=" << *offset << std::endl;
    runner.run();
    signalWaiter.join();
    logLine("stopped");
    return 0;
}
