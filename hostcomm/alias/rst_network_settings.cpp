/*
 * Copies the protocol of each remote location in an RST file into the shared network type table.
 */
#include "alias/rst_network_settings.h"

#include "alias/ddm_rst_file.h"
#include "conversation/network_types.h"

namespace hlx::alias {

void applyNetworkSettings(const DdmRstFile& file) {
    for (const auto& setting : file.networkSettings()) networkTypes().setType(setting.remoteLocation, setting.protocol);
}

}  // namespace hlx::alias
