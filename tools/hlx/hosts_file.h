#pragma once
// The hosts table as hlx reads it: the stand-ins' table (`NAME ADDRESS
// [PORT-OFFSET] [*SNA] [*TLS]`, see README "Stand-ins") whose entries may
// also carry settings of hlx's own, `user=USER` (the user ID to sign on
// as) and `ca=FILE` (the PEM file of the CAs to trust for a *TLS host),
// which the stand-ins ignore. It is $HLX_HOSTS, else
// ${XDG_CONFIG_HOME:-$HOME/.config}/hlx/hosts.
#include <optional>
#include <string>
#include <vector>

namespace hlx::cli {

struct HostProfile {
    std::string name;
    std::string address;
    unsigned offset = 0;
    bool sna = false;
    bool tls = false;
    std::string user;    // "" when not named
    std::string caFile;  // "" when not named
};

// The path of the hosts table ("" when neither $HLX_HOSTS nor a home is set).
std::string hostsFilePath();

// The entries of the table's text in order; lines that do not parse are
// skipped, as the stand-ins skip them.
std::vector<HostProfile> parseHostsText(const std::string& text);

// The entries of the file at `path` (none when it cannot be read).
std::vector<HostProfile> readHostsFile(const std::string& path);

// The first entry named `name` (letter case ignored).
std::optional<HostProfile> findHostProfile(const std::vector<HostProfile>& table, const std::string& name);

// "ADDRESS:OFFSET" (an IPv6 address in brackets: "[::1]:746") as an entry
// named by its address; nothing for any other text.
std::optional<HostProfile> oneOffHost(const std::string& text);

}  // namespace hlx::cli
