#pragma once
// The DDM server's detail log (--log-level detail): one line for a request
// and the reply it got, so that a person can follow a client's record access
// in the simulator's log. A request shows its command by name, the declared
// file, the option bytes, the close type and the record bytes it carried;
// the reply each object it holds: records and their count, the feedback,
// reply messages and host messages with their severity codes. Never the
// text of a remote command (it may hold a password), only its name.
#include <string>
#include <vector>

#include "byte_codec.h"
#include "ddm_request_reader.h"

namespace halixsim::ddm {

// One DSS of a reply: whether it is an object DSS, and its objects.
struct LoggedDss {
    bool isObject = false;
    const Bytes* objects = nullptr;
};

std::string describeExchange(const DdmRequest& request, const std::vector<LoggedDss>& reply);

}  // namespace halixsim::ddm
