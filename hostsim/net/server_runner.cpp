/*
 * Turns listening ports and handed-over sockets into worker threads, with one thread in run()
 * polling for new clients and for ended workers. Accepted and adopted sockets both pass through
 * startWorker(), which launches a thread or appends to the queue. An ending worker sets its flag
 * and signals the eventfd, upon which reapFinished() joins it and gives its place to the queue's
 * front. workersMutex_ guards the worker list and the queue, while listeners_ is used without it.
 * Call bind() before run(), which copies the descriptors to poll once as it starts.
 */
#include "server_runner.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "byte_codec.h"
#include "sim_log.h"

namespace halixsim {

namespace {

// Connections a port holds before the runner accepts them: a burst of
// clients connecting at once is never turned away by the system.
constexpr int kListenBacklog = 1024;
// Connections that may wait for their turn; more are closed at once.
constexpr std::size_t kMaxWaiting = 1024;

}  // namespace

ServerRunner::ServerRunner(std::string address, int maxConnections, int idleTimeoutSeconds, int queueWaitSeconds)
    : address_(std::move(address)),
      maxConnections_(maxConnections),
      idleTimeoutSeconds_(idleTimeoutSeconds),
      queueWait_(queueWaitSeconds),
      ended_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

// The order matters: stop() makes startWorker() refuse newcomers, the reaping joins the threads,
// and only then is the eventfd closed, as a worker may write to it until it ends. After run() has
// returned, listeners_ is already empty and nothing is closed twice.
ServerRunner::~ServerRunner() {
    stop();
    reapFinished(true);
    for (auto& l : listeners_) ::close(l.fd);
    if (ended_ >= 0) ::close(ended_);
}

BindResult ServerRunner::bind(const std::vector<ListenerPort>& listeners, std::string& error) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    if (::inet_pton(AF_INET, address_.c_str(), &addr.sin_addr) != 1) {
        error = "not an IPv4 address: " + address_;
        return BindResult::kFailed;
    }
    // Undoes the ports bound so far. The socket that failed is not in the list yet, so its own
    // branch closes it.
    auto fail = [this](BindResult result) {
        for (auto& l : listeners_) ::close(l.fd);
        listeners_.clear();
        return result;
    };
    for (const auto& port : listeners) {
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0) {
            error = std::string("socket: ") + std::strerror(errno);
            return fail(BindResult::kFailed);
        }
        // Lets a restarted simulator bind while old connections of the port are still in
        // TIME_WAIT.
        int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        addr.sin_port = htons(static_cast<std::uint16_t>(port.number));
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, kListenBacklog) != 0) {
            // Saved first, because building the message and closing the socket may both change
            // errno, which also decides the result below.
            int cause = errno;
            error = "cannot listen on " + address_ + ":" + std::to_string(port.number) + " (" + port.name +
                    "): " + std::strerror(cause);
            ::close(fd);
            return fail(cause == EADDRINUSE ? BindResult::kInUse : BindResult::kFailed);
        }
        listeners_.push_back({fd, port});
    }
    return BindResult::kBound;
}

void ServerRunner::accept(Listening& listening) {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    int fd = ::accept4(listening.fd, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    if (fd < 0) return;
    char text[INET_ADDRSTRLEN] = "?";
    ::inet_ntop(AF_INET, &peer.sin_addr, text, sizeof text);
    std::string name = listening.port.name + " " + text + ":" + std::to_string(ntohs(peer.sin_port));
    // Frees the places of ended workers before the newcomer is judged, since a finished thread
    // counts towards the maximum until it is reaped.
    reapFinished(false);
    startWorker(fd, name, listening.port.factory, listening.port.tls);
}

bool ServerRunner::adopt(int fd, const std::string& name, const ServiceFactory& factory) {
    reapFinished(false);
    return startWorker(fd, name, factory, nullptr);
}

bool ServerRunner::startWorker(int fd, const std::string& name, const ServiceFactory& factory,
                               const TlsServerContext* tls) {
    // The stop flag is tested under the lock, so a connection let in before the final reaping
    // takes the lock is found by it, and a later one is refused.
    std::lock_guard lock(workersMutex_);
    if (stopping_.load() || waiting_.size() >= kMaxWaiting) {
        logLine(name + ": refused, " + (stopping_.load() ? std::string("stopping") : "too many connections waiting"));
        ::close(fd);
        return false;
    }
    Waiting connection{fd, name, factory, tls, std::chrono::steady_clock::now()};
    // A free place is not enough: while others wait, a newcomer goes behind them. With a maximum
    // of 2 and two workers listed, the third connection is queued.
    if (static_cast<int>(workers_.size()) < maxConnections_ && waiting_.empty()) {
        launchLocked(std::move(connection));
    } else {
        logLine(name + ": waits, " + std::to_string(maxConnections_) + " connections are being served");
        waiting_.push_back(std::move(connection));
    }
    return true;
}

// The thread shares ownership of what it uses and copies the eventfd number, so moving its Worker
// entry between lists does not disturb it. The TLS context is a plain pointer and must outlive the
// thread.
void ServerRunner::launchLocked(Waiting waiting) {
    auto done = std::make_shared<std::atomic<bool>>(false);
    auto connection = std::make_shared<Connection>(waiting.fd, waiting.name, stopping_, idleTimeoutSeconds_);
    auto service = std::shared_ptr<ConnectionService>(waiting.factory());
    const TlsServerContext* tls = waiting.tls;
    const int ended = ended_;
    workers_.push_back({std::thread([connection, service, done, tls, ended] {
                            // An exception that left the thread function would terminate the whole
                            // process.
                            try {
                                std::string failure;
                                if (tls && !connection->startTls(*tls, failure))
                                    logLine(connection->peer() + ": TLS handshake failed: " + failure);
                                else
                                    service->serve(*connection);
                            } catch (const MalformedRequest& e) {
                                logLine(connection->peer() + ": malformed request, connection closed: " + e.what());
                            } catch (const std::exception& e) {
                                logLine(connection->peer() + ": connection ended by an error: " + e.what());
                            }
                            // Set before the signal: a runner woken first could find the flag
                            // still false and leave the worker for a later round.
                            done->store(true);
                            const std::uint64_t one = 1;
                            if (ended >= 0 && ::write(ended, &one, sizeof one) < 0) {
                                // The runner still reaps it at its next round.
                            }
                        }),
                        done});
}

void ServerRunner::reapFinished(bool all) {
    // Threads are joined outside the lock: a worker may be in adopt(). With
    // `all` (stopping, so adopt() refuses) rounds go on until none is left.
    while (true) {
        std::list<Worker> finished;
        {
            std::lock_guard lock(workersMutex_);
            for (auto it = workers_.begin(); it != workers_.end();) {
                // Taken before the splice, which moves the node, and the iterator with it, into
                // the other list.
                auto next = std::next(it);
                if (all || it->done->load()) finished.splice(finished.end(), workers_, it);
                it = next;
            }
            const auto now = std::chrono::steady_clock::now();
            // Entries are stamped and appended under the lock, so the front is the oldest and the
            // loop can stop at the first that has time left. Expiry comes before launching: a
            // connection at its limit is closed even if a place has just come free.
            while (!waiting_.empty() && (all || now - waiting_.front().since >= queueWait_)) {
                logLine(waiting_.front().name + ": closed, " +
                        (all ? std::string("stopping") : "it waited " + std::to_string(queueWait_.count()) + " s"));
                ::close(waiting_.front().fd);
                waiting_.pop_front();
            }
            while (!waiting_.empty() && static_cast<int>(workers_.size()) < maxConnections_) {
                launchLocked(std::move(waiting_.front()));
                waiting_.pop_front();
            }
        }
        // Without `all` these threads have set their flag, so joining is brief; with `all` it
        // blocks until each connection ends.
        for (auto& worker : finished)
            if (worker.thread.joinable()) worker.thread.join();
        if (!all || finished.empty()) return;
    }
}

void ServerRunner::run() {
    std::vector<pollfd> fds;
    for (auto& l : listeners_) fds.push_back({l.fd, POLLIN, 0});
    if (ended_ >= 0) fds.push_back({ended_, POLLIN, 0});
    while (!stopping_.load()) {
        // stop() does not signal the eventfd, so an idle runner notices it after up to 200 ms. The
        // timeout also drives the expiry of queued connections when nothing else happens.
        int ready = ::poll(fds.data(), fds.size(), 200);
        if (ready <= 0) {
            reapFinished(false);
            continue;
        }
        // Entry i of fds belongs to listener i; the eventfd, if there is one, comes last.
        for (std::size_t i = 0; i < listeners_.size(); ++i)
            if (fds[i].revents & POLLIN) accept(listeners_[i]);
        if (ended_ >= 0 && (fds.back().revents & POLLIN)) {
            std::uint64_t count = 0;
            // Reading resets the counter, without which poll() would return at once every time.
            // Three workers ending together leave a count of 3, cleared by one read and handled by
            // one reaping.
            if (::read(ended_, &count, sizeof count) > 0) reapFinished(false);
        }
    }
    // Closed before the wait for workers, so that no new client can connect meanwhile.
    for (auto& l : listeners_) ::close(l.fd);
    listeners_.clear();
    reapFinished(true);
}

}  // namespace halixsim
