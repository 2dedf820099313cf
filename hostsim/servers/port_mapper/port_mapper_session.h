#pragma once
// The port mapper (449): a client sends a service name in ASCII, without
// length or end mark ("as-signon", "as-rmtcmd", "as-central", …), and reads
// five bytes: '+' and the 4-byte port where that service listens. A service
// this host does not serve (its TLS forms "…-s" among them, for now) gets
// '-' alone. One look-up per connection; the mapper then closes it.
#include <map>
#include <string>

#include "server_runner.h"

namespace halixsim {

// Service name -> the port it listens on, offset included.
using ServicePorts = std::map<std::string, int>;

class PortMapperSession : public ConnectionService {
public:
    explicit PortMapperSession(const ServicePorts& services) : services_(services) {}
    void serve(Connection& connection) override;

private:
    // True when `name` is a service and no longer service name begins with it.
    bool isComplete(const std::string& name) const;
    const ServicePorts& services_;
};

}  // namespace halixsim
