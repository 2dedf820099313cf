// halixsim: the host simulator. Loads (on first start) the fixture into its
// store, listens on the servers' ports plus the offset, prints one ready line
// on standard output and serves until SIGINT or SIGTERM.
#include <pthread.h>
#include <signal.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "appc_endpoint.h"
#include "central_session.h"
#include "remote_command_session.h"
#include "server_runner.h"
#include "signon_session.h"
#include "sim_log.h"
#include "sim_ports.h"

using namespace halixsim;

namespace {

constexpr int kExitUsage = 2;
constexpr int kExitBind = 3;
constexpr int kExitStore = 4;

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

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto parsed = parseSettings(argc, argv, error);
    if (!parsed) {
        std::cerr << "halixsim: " << error << "\n" << usageText();
        return kExitUsage;
    }
    const SimSettings settings = *parsed;

    // Signals are taken by one thread with sigwait; every other thread blocks them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
    signal(SIGPIPE, SIG_IGN);

    HostModel* model = nullptr;
    std::unique_ptr<HostModel> owner;
    try {
        if (!openHost(settings, model, owner)) return kExitStore;
    } catch (const std::exception& e) {
        logLine(std::string("cannot open the host: ") + e.what());
        return kExitStore;
    }
    auto maps = makeConversionMapProvider();
    SimHost host{settings, *model, *maps};

    std::vector<ListenerPort> listeners = {
        {"signon", settings.portOffset + port::kSignon, [&host] { return std::make_unique<SignonSession>(host); }},
        {"remote-command", settings.portOffset + port::kRemoteCommand,
         [&host] { return std::make_unique<RemoteCommandSession>(host); }},
        {"central", settings.portOffset + port::kCentral, [&host] { return std::make_unique<CentralSession>(host); }},
        {"appc", settings.portOffset + port::kAppc, [&host] { return std::make_unique<AppcEndpoint>(host); }},
    };
    ServerRunner runner(settings.address, settings.maxConnections, settings.idleTimeoutSeconds);
    if (!runner.bind(listeners, error)) {
        logLine(error);
        return kExitBind;
    }
    std::thread signalWaiter([&runner, stopSignals] {
        int received = 0;
        sigwait(&stopSignals, &received);
        logLine(std::string("stopping on ") + (received == SIGINT ? "SIGINT" : "SIGTERM"));
        runner.stop();
    });
    std::string ready = "halixsim ready on " + settings.address;
    for (const auto& l : listeners) ready += " " + l.name + "=" + std::to_string(l.number);
    std::cout << ready << std::endl;
    runner.run();
    signalWaiter.join();
    logLine("stopped");
    return 0;
}
