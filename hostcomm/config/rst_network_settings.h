#pragma once
// Applying what an RST file says about networks: the protocol of each of its
// server entries goes to the process's network type table.
class DdmRstFile;

namespace hlx::alias {

// Sets the network type of each server entry the file's last load read, in
// file order (a later entry for the same location wins).
void applyNetworkSettings(const DdmRstFile& file);

}  // namespace hlx::alias
