#include "hostconn/tcp_connection_table.h"

#include "base/argument_checks.h"
#include "base/thread_object.h"

namespace hlx::hostconn {

namespace {

constexpr std::size_t kBuckets = 100;

}  // namespace

TcpConnectionTable::TcpConnectionTable() { connections_.reserve(kBuckets); }

TcpHostConnection& TcpConnectionTable::connection(const std::string& remoteLocation) {
    if (TcpHostConnection* existing = find(remoteLocation)) {
        // A connection the transport lost is connected and signed on anew:
        // its server job holds nothing a caller depends on.
        if (!existing->ended()) return *existing;
        shutdown(remoteLocation);
    }
    requireRemoteLocation(remoteLocation);
    auto created = std::make_unique<TcpHostConnection>(remoteLocation);
    return *connections_.emplace(remoteLocation, std::move(created)).first->second;
}

TcpHostConnection* TcpConnectionTable::find(const std::string& remoteLocation) {
    auto it = connections_.find(remoteLocation);
    return it == connections_.end() ? nullptr : it->second.get();
}

bool TcpConnectionTable::shutdown(const std::string& remoteLocation) {
    auto it = connections_.find(remoteLocation);
    if (it == connections_.end()) return false;
    // Removed before it ends, so that nothing its end does reaches it again.
    std::unique_ptr<TcpHostConnection> ending = std::move(it->second);
    // remoteLocation may be this entry's own key, as when clear() passes begin()->first, so it
    // must not be read after the erase.
    connections_.erase(it);
    ending->end();
    ending.reset();
    return true;
}

// Asks for begin() afresh on each turn, because shutdown erases the entry it was given.
void TcpConnectionTable::clear() {
    while (!connections_.empty()) shutdown(connections_.begin()->first);
}

TcpConnectionTable& tcpConnections() { return threadObject<TcpConnectionTable>(); }

}  // namespace hlx::hostconn
