/*
 * Binds a set of listening sockets, accepts clients on them in one poll loop and gives each
 * connection a thread of its own. Accepted sockets and those handed to adopt() meet in
 * startWorker, which applies the connection limit and the stop flag under the mutex. Finished
 * threads stay in workers_ until reapFinished joins them, which happens before a new worker is
 * started and on quiet poll rounds. bind() has to come before run(), since run() builds its poll
 * list once from listeners_.
 */
#include "server_runner.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "byte_codec.h"
#include "sim_log.h"

namespace halixsim {

ServerRunner::ServerRunner(std::string address, int maxConnections, int idleTimeoutSeconds)
    : address_(std::move(address)), maxConnections_(maxConnections), idleTimeoutSeconds_(idleTimeoutSeconds) {}

ServerRunner::~ServerRunner() {
    // Setting the flag first makes startWorker refuse newcomers, so the join below comes to an
    // end. The listeners are still open here only if run() did not get to close them.
    stop();
    reapFinished(true);
    for (auto& l : listeners_) ::close(l.fd);
}

BindResult ServerRunner::bind(const std::vector<ListenerPort>& listeners, std::string& error) {
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    if (::inet_pton(AF_INET, address_.c_str(), &addr.sin_addr) != 1) {
        error = "not an IPv4 address: " + address_;
        return BindResult::kFailed;
    }
    // Closes what earlier rounds of the loop opened, so a failure on the third port also releases
    // the first two.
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
        int on = 1;
        ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        addr.sin_port = htons(static_cast<std::uint16_t>(port.number));
        if (::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd, 64) != 0) {
            // Saved at once, because building the message and closing the socket may change errno,
            // and the result below depends on it.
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
    // The name has the form "PORTNAME ADDRESS:PORT"; the APPC endpoint cuts it at the first space,
    // so keep that shape.
    std::string name = listening.port.name + " " + text + ":" + std::to_string(ntohs(peer.sin_port));
    // Joined workers leave the list here, so that connections which have ended do not count
    // towards the limit.
    reapFinished(false);
    startWorker(fd, name, listening.port.factory, listening.port.tls);
}

bool ServerRunner::adopt(int fd, const std::string& name, const ServiceFactory& factory) {
    reapFinished(false);
    return startWorker(fd, name, factory, nullptr);
}

bool ServerRunner::startWorker(int fd, const std::string& name, const ServiceFactory& factory,
                               const TlsServerContext* tls) {
    std::lock_guard lock(workersMutex_);
    // Checked under the lock that also guards the insertion. Once stopping_ is set, no worker can
    // be added behind the back of reapFinished(true).
    if (stopping_.load() || static_cast<int>(workers_.size()) >= maxConnections_) {
        logLine(name + ": refused, " + (stopping_.load() ? std::string("stopping") : std::to_string(maxConnections_) +
                                                                                        " connections are being served"));
        ::close(fd);
        return false;
    }
    // Shared by the thread and its list entry, so the flag lives as long as either needs it.
    auto done = std::make_shared<std::atomic<bool>>(false);
    // The connection keeps a reference to stopping_, so the runner must outlive its workers; the
    // destructor joins them for this reason.
    auto connection = std::make_shared<Connection>(fd, name, stopping_, idleTimeoutSeconds_);
    auto service = std::shared_ptr<ConnectionService>(factory());
    workers_.push_back({std::thread([connection, service, done, tls] {
                            try {
                                std::string failure;
                                if (tls && !connection->startTls(*tls, failure))
                                    logLine(connection->peer() + ": TLS handshake failed: " + failure);
                                else
                                    service->serve(*connection);
                            } catch (const MalformedRequest& e) {
                                // An exception that left the thread function would end the whole
                                // process, so it stops here and costs one connection only.
                                logLine(connection->peer() + ": malformed request, connection closed: " + e.what());
                            } catch (const std::exception& e) {
                                logLine(connection->peer() + ": connection ended by an error: " + e.what());
                            }
                            // Set last, so a reaper that sees it waits only for the thread's final
                            // cleanup.
                            done->store(true);
                        }),
                        done});
    return true;
}

void ServerRunner::reapFinished(bool all) {
    // Threads are joined outside the lock: a worker may be in adopt(). With
    // `all` (stopping, so adopt() refuses) rounds go on until none is left.
    while (true) {
        std::list<Worker> finished;
        {
            std::lock_guard lock(workersMutex_);
            for (auto it = workers_.begin(); it != workers_.end();) {
                // Taken before the splice, which moves the node into the other list; stepping on
                // from it afterwards would walk the wrong list.
                auto next = std::next(it);
                // With `all`, workers still serving are taken too, and the join below waits for
                // them.
                if (all || it->done->load()) finished.splice(finished.end(), workers_, it);
                it = next;
            }
        }
        for (auto& worker : finished)
            if (worker.thread.joinable()) worker.thread.join();
        if (!all || finished.empty()) return;
    }
}

void ServerRunner::run() {
    std::vector<pollfd> fds;
    for (auto& l : listeners_) fds.push_back({l.fd, POLLIN, 0});
    while (!stopping_.load()) {
        // stop() only sets a flag and does not wake the poll, so the timeout bounds how long a
        // stop goes unnoticed to about 200 ms.
        int ready = ::poll(fds.data(), fds.size(), 200);
        if (ready <= 0) {
            reapFinished(false);
            continue;
        }
        for (std::size_t i = 0; i < fds.size(); ++i)
            if (fds[i].revents & POLLIN) accept(listeners_[i]);
    }
    // Closed before the wait for the workers, so that no new client queues on a port nobody
    // accepts from any more.
    for (auto& l : listeners_) ::close(l.fd);
    listeners_.clear();
    reapFinished(true);
}

}  // namespace halixsim
