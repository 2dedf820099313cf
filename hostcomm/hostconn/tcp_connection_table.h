#pragma once
// A thread's remote-command server connections, one per remote location
// (names compare exactly), created on first use and kept until
// WVCC_Shutdown_Server_TCP for the name in that thread, or the thread's end.
#include <memory>
#include <string>
#include <unordered_map>

#include "hostconn/tcp_host_connection.h"

namespace hlx::hostconn {

class TcpConnectionTable {
public:
    TcpConnectionTable();

    // The connection of `remoteLocation`, connected first when there is
    // none or the one there was lost (which may prompt and raises as
    // TcpHostConnection does; a failed connection leaves no entry).
    TcpHostConnection& connection(const std::string& remoteLocation);
    // The connection, or null without connecting.
    TcpHostConnection* find(const std::string& remoteLocation);
    // Ends (TcpHostConnection::end) and removes the connection; false when
    // there is none.
    bool shutdown(const std::string& remoteLocation);
    // Ends every connection.
    void clear();

private:
    std::unordered_map<std::string, std::unique_ptr<TcpHostConnection>> connections_;
};

// The calling thread's table, created on its first use; when the thread
// ends (the main thread: at process end) its connections are destroyed,
// which ends their server jobs and writes nothing (message 183 when that
// cannot be arranged).
TcpConnectionTable& tcpConnections();

}  // namespace hlx::hostconn
