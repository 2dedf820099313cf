#pragma once
// The simulator's own certificates for its TLS ports: a CA and a server
// certificate it signs, made with OpenSSL when no certificate is given.
// The CA's key is used once and never stored, so nothing but the server
// key is secret; it is written owner-only (0600) into a folder that only
// the owner may enter (0700).
#include <string>
#include <vector>

namespace halixsim {

// The files of a pair in `folder`.
struct TlsPairFiles {
    std::string caCertificate;      // ca.pem: what clients trust (HLX_TLS_CA)
    std::string serverCertificate;  // server.pem
    std::string serverKey;          // server.key (0600)
};

TlsPairFiles tlsPairFiles(const std::string& folder);

// Writes a new CA and a server certificate naming `names` (host names, IPv4
// or IPv6 addresses; the first is also the common name) into `folder`,
// valid from `validFromDays` to `validToDays` days from now (negative: in
// the past), replacing what is there. False with `error` set on failure.
bool writeTlsPair(const std::string& folder, const std::vector<std::string>& names, int validFromDays,
                  int validToDays, std::string& error);

// The pair in `folder`, made on first use for localhost and the loopback
// addresses (and `listenAddress` when it is a particular one); an existing
// pair is kept. False with `error` set when the folder or the files cannot
// be made or are open to others.
bool ensureTlsPair(const std::string& folder, const std::string& listenAddress, TlsPairFiles& files,
                   std::string& error);

}  // namespace halixsim
