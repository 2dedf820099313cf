/*
 * Hands the protocols recorded by a file's load to the network type table, so load() must come
 * first.
 */
#include "config/rst_network_settings.h"

#include "base/network_types.h"
#include "hlx4wvc9_cpp.h"

namespace hlx::alias {

void applyNetworkSettings(const DdmRstFile& file) {
    for (const auto& setting : file.networkSettings()) networkTypes().setType(setting.remoteLocation, setting.protocol);
}

}  // namespace hlx::alias
