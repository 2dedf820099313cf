#pragma once
// Listens on the simulator's ports and serves every accepted connection in a
// thread of its own, at most a set number at once, so that a slow or silent
// client never holds up the others. A connection beyond that number waits,
// as a host queues it, until one ends (first come, first served), and is
// closed only when it has waited the queue's time. Each port has a service
// (its protocol); new servers (DDM, …) are one more listener with their own
// service.
#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "connection.h"
#include "tls_server_context.h"

namespace halixsim {

class ConnectionService {
public:
    virtual ~ConnectionService() = default;
    // Serves the connection until it ends. May throw; the runner logs it and
    // closes the connection.
    virtual void serve(Connection& connection) = 0;
};

using ServiceFactory = std::function<std::unique_ptr<ConnectionService>()>;

struct ListenerPort {
    std::string name;  // for the log and the ready line
    int number = 0;    // the TCP port, offset included
    ServiceFactory factory;
    const TlsServerContext* tls = nullptr;  // set: a TLS port, served after the handshake
};

enum class BindResult { kBound, kInUse, kFailed };

class ServerRunner {
public:
    ServerRunner(std::string address, int maxConnections, int idleTimeoutSeconds, int queueWaitSeconds);
    ~ServerRunner();

    // Binds every listener, or none: on failure (kInUse when a port is
    // taken) nothing stays bound and `error` names the port.
    BindResult bind(const std::vector<ListenerPort>& listeners, std::string& error);
    // Accepts and serves until stop() is called; then waits for the connections to end.
    void run();
    // Serves a connection the simulator opened itself (the redirector's) as
    // it serves an accepted one (waiting its turn when the runner serves its
    // maximum). Safe to call from another thread. False, and the socket
    // closed, when the runner is stopping or its queue is full.
    bool adopt(int fd, const std::string& name, const ServiceFactory& factory);
    // Safe to call from another thread.
    void stop() { stopping_.store(true); }

private:
    struct Listening {
        int fd;
        ListenerPort port;
    };
    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    struct Waiting {
        int fd;
        std::string name;
        ServiceFactory factory;
        const TlsServerContext* tls;
        std::chrono::steady_clock::time_point since;
    };
    void accept(Listening& listening);
    // Serves the connection now, or queues it; false when it is closed.
    bool startWorker(int fd, const std::string& name, const ServiceFactory& factory, const TlsServerContext* tls);
    void launchLocked(Waiting connection);  // workersMutex_ held
    // Joins finished workers and starts queued connections in their place;
    // closes those that waited too long.
    void reapFinished(bool all);

    std::string address_;
    int maxConnections_;
    int idleTimeoutSeconds_;
    std::chrono::seconds queueWait_;
    int ended_ = -1;  // an eventfd a worker signals as it ends: the runner reaps it at once
    std::atomic<bool> stopping_{false};
    std::vector<Listening> listeners_;
    std::mutex workersMutex_;  // workers_ and waiting_ are also reached from adopt()
    std::list<Worker> workers_;
    std::deque<Waiting> waiting_;
};

}  // namespace halixsim
