#pragma once
// Which remote locations are reached over TCP/IP and which over SNA (APPC).
// A remote location without an entry is SNA. One table for the process,
// safe to use from several threads (asked when a conversation is made, never
// on the record path).
#include <atomic>
#include <mutex>
#include <string>
#include <unordered_map>

namespace hlx {

enum NetworkType : int { kNetworkSna = 0, kNetworkTcp = 1 };

class NetworkTypeTable {
public:
    NetworkTypeTable();

    // 1 when `remoteLocation` is TCP/IP, 0 otherwise (names compare exactly).
    int isTcp(const std::string& remoteLocation) const;

    // Sets the type from a protocol keyword value: "*TCP" or "*SNA", any
    // letter case. Any other value is logged and taken as SNA.
    void setType(const std::string& remoteLocation, const std::string& keywordValue);

    // The type stored by the latest set (initially TCP/IP); the conversion
    // service reads it to choose its conversion library.
    int lastTypeSet() const { return lastTypeSet_.load(); }

private:
    mutable std::mutex mutex_;
    std::unordered_map<std::string, int> types_;
    std::atomic<int> lastTypeSet_{kNetworkTcp};
};

// The process's table, created on first use.
NetworkTypeTable& networkTypes();

}  // namespace hlx
