// The server CCSID and version queries.
#include "base/network_types.h"
#include "base/thread_object.h"
#include "hostconn/tcp_connection_table.h"
#include "remotecall/host_calls.h"
#include "remotecall/roc_conversation.h"

namespace hlx::remotecall {

namespace {

// The version of the last remote location the calling thread asked (over
// the thread's own connection).
struct VersionCache {
    std::string remoteLocation;
    std::uint32_t version = 0;
};

VersionCache& versionCache() { return threadObject<VersionCache>(); }

}  // namespace

// The network type of the location decides who answers; over SNA the conversation is created here
// if the location has none yet.
int getServerCcsid(const std::string& remoteLocation, std::uint16_t& ccsid) {
    if (networkTypes().isTcp(remoteLocation) == kNetworkTcp)
        return hostconn::tcpConnections().connection(remoteLocation).getJobCcsid(ccsid);
    return roc::rocConversations().conversation(remoteLocation).getHostCcsid(ccsid);
}

std::uint32_t getServerVersion(const std::string& remoteLocation) {
    VersionCache& cache = versionCache();
    // One entry is kept, so asking for A, B and A again queries A twice. An empty name marks the
    // unused cache, which is why it must not count as a match.
    if (!cache.remoteLocation.empty() && cache.remoteLocation == remoteLocation) return cache.version;
    std::uint32_t version = 0;
    hostconn::tcpConnections().connection(remoteLocation).getServerVersion(version);
    cache = {remoteLocation, version};
    return version;
}

}  // namespace hlx::remotecall
