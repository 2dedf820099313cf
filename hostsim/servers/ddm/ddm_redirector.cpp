/*
 * Lets a program call make the host connect back to the calling client over TCP and serve DDM
 * there. The registered program finds the live DdmRedirector through a global pointer guarded by a
 * mutex, which the constructor sets and the destructor clears. Its start method checks port and
 * address, looks up the job's user, connects, and hands the socket to the ServerRunner. The
 * conversation then runs as that user, apart from the call that started it.
 */
#include "ddm_redirector.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <mutex>

#include "ddm_service.h"
#include "host_programs.h"
#include "host_text.h"
#include "sim_log.h"

namespace halixsim::ddm {

namespace {

constexpr int kConnectTimeoutMs = 5000;

// A static inside a function is built on first use, so the order in which source files are
// initialised does not matter.
std::mutex& installedMutex() {
    static std::mutex mutex;
    return mutex;
}

// Returns a reference so that the constructor and destructor can assign through it. Hold
// installedMutex() around every use.
DdmRedirector*& installed() {
    static DdmRedirector* redirector = nullptr;
    return redirector;
}

CallOutcome failure(CallContext& context, const std::string& text) {
    CallOutcome outcome;
    outcome.failed = true;
    outcome.messages.push_back(context.model.message("CPF9898", {text}));
    return outcome;
}

// Connects with a timeout; the socket, or -1 with the reason in `why`.
int connectTo(const sockaddr_in& address, std::string& why) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        why = std::strerror(errno);
        return -1;
    }
    // On a non-blocking socket EINPROGRESS is the normal answer and means that the attempt is
    // under way.
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 && errno != EINPROGRESS) {
        why = std::strerror(errno);
        ::close(fd);
        return -1;
    }
    pollfd p{fd, POLLOUT, 0};
    int error = 0;
    socklen_t length = sizeof error;
    // Becoming writable only shows that the attempt has ended; SO_ERROR tells whether it
    // succeeded. On a timeout error is still 0, which selects the "timed out" text.
    if (::poll(&p, 1, kConnectTimeoutMs) != 1 || ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0) {
        why = error ? std::strerror(error) : "timed out";
        ::close(fd);
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // The socket is blocking again at this point, and the caller now owns it.
    return fd;
}

// The DDM conversation on a connection the redirector opened.
class RedirectedConversation : public ConnectionService {
public:
    // The profile is kept by value because the conversation outlives the program call; the host is
    // a reference and must outlive the conversation.
    RedirectedConversation(DdmHost& host, UserProfile user) : host_(host), user_(std::move(user)) {}
    void serve(Connection& connection) override {
        ConnectionSource source(connection);
        serveDdmConversation(host_, source, [&connection](const Bytes& reply) { return connection.writeAll(reply); },
                             "redirected " + connection.peer(), user_);
    }

private:
    DdmHost& host_;
    UserProfile user_;
};

CallOutcome qcnsksvr(CallContext& context, std::vector<ProgramParameter>& parameters) {
    // Held until start returns, so the redirector cannot be destroyed during a call. Other calls
    // wait meanwhile, up to five seconds for a slow connect.
    std::lock_guard lock(installedMutex());
    if (!installed()) return failure(context, "The DDM redirector is not available on this host.");
    return installed()->start(context, parameters);
}

}  // namespace

const RegisterPrograms kRedirectorProgram{"DDM redirector", [](ProgramRegistry& registry) {
    registry.addProgram("QSYS", "QCNSKSVR", qcnsksvr);
}};

DdmRedirector::DdmRedirector(DdmHost& host, ServerRunner& runner, int portOffset)
    : host_(host), runner_(runner), portOffset_(portOffset) {
    std::lock_guard lock(installedMutex());
    installed() = this;
}

DdmRedirector::~DdmRedirector() {
    std::lock_guard lock(installedMutex());
    // If a newer redirector has taken over the pointer, destroying the older one must not clear
    // it.
    if (installed() == this) installed() = nullptr;
}

CallOutcome DdmRedirector::start(CallContext& context, std::vector<ProgramParameter>& parameters) {
    if (parameters.size() != 2) {
        CallOutcome outcome;
        outcome.failed = true;
        outcome.messages.push_back(context.model.message("MCH0802", {}));
        return outcome;
    }
    std::uint16_t ccsid = context.job.textCcsid();
    std::string addressText = trimBlanks(fromHostField(parameters[0].data, ccsid));
    std::string portText = trimBlanks(fromHostField(parameters[1].data, ccsid));
    int port = 0;
    auto [end, ec] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // The end test refuses trailing characters, as in "446x". The sum is checked as well because
    // the port is later cut to 16 bits: 40000 with an offset of 30000 is 70000, which would wrap
    // to 4464.
    if (ec != std::errc() || end != portText.data() + portText.size() || port < 1 || port > 65535 ||
        port + portOffset_ > 65535)
        return failure(context, "Port '" + portText.substr(0, 16) + "' for the DDM redirector is not valid.");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    if (::inet_pton(AF_INET, addressText.c_str(), &address.sin_addr) != 1)
        return failure(context, "Address '" + addressText.substr(0, 40) + "' for the DDM redirector is not valid.");
    if (addressText == "0.0.0.0") addressText = context.job.clientAddress;
    if (context.job.clientAddress.empty() || addressText != context.job.clientAddress)
        return failure(context, "The DDM redirector connects only to the address of the requesting client.");
    ::inet_pton(AF_INET, addressText.c_str(), &address.sin_addr);
    address.sin_port = htons(static_cast<std::uint16_t>(port + portOffset_));
    // Looked up before connecting, so an unknown user causes no connection.
    auto user = context.model.user(context.job.user);
    if (!user) return failure(context, "User " + context.job.user + " of the job is not known.");
    std::string target = addressText + ":" + std::to_string(port + portOffset_);
    std::string why;
    int fd = connectTo(address, why);
    if (fd < 0) {
        logLine("redirector: cannot connect to " + target + ": " + why);
        return failure(context, "The DDM redirector could not connect to " + target + ": " + why + ".");
    }
    logLine("redirector: serving DDM for " + user->userId + " on the connection to " + target);
    // The factory captures this reference and a copy of the profile, not the redirector itself, so
    // it does not depend on start's locals.
    DdmHost& host = host_;
    UserProfile profile = *user;
    if (!runner_.adopt(fd, "ddm-redirected " + target,
                       [&host, profile] { return std::make_unique<RedirectedConversation>(host, profile); }))
        return failure(context, "The host serves too many connections to start the DDM redirector.");
    return {};
}

}  // namespace halixsim::ddm
