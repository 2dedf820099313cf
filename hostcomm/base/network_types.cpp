#include "base/network_types.h"

#include <cctype>

#include "base/error_log.h"

namespace hlx {

NetworkTypeTable::NetworkTypeTable() { types_.reserve(100); }

int NetworkTypeTable::isTcp(const std::string& remoteLocation) const {
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = types_.find(remoteLocation);
    return it == types_.end() ? kNetworkSna : it->second;
}

void NetworkTypeTable::setType(const std::string& remoteLocation, const std::string& keywordValue) {
    std::string upper = keywordValue;
    for (auto& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    int type = kNetworkSna;
    if (upper == "*TCP") {
        type = kNetworkTcp;
    } else if (upper != "*SNA") {
        diag::errorLog().writeLine("Invalid parameter \"" + keywordValue +
                                   "\" for NETWORK_PROTOCOL keyword, *SNA is assumed.");
    }
    std::lock_guard<std::mutex> lock(mutex_);
    lastTypeSet_.store(type);
    types_[remoteLocation] = type;
}

NetworkTypeTable& networkTypes() {
    // Kept reachable until process end: teardowns may still ask for it.
    static NetworkTypeTable* table = new NetworkTypeTable();
    return *table;
}

}  // namespace hlx
