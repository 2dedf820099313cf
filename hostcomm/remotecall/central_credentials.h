#pragma once
// The user ID and password for the central server: each blank-padded to 10
// characters, cut to 10, upper-cased, and each byte translated to EBCDIC by
// the run-time's own table (for letters, digits, blank, "#", "@", "$" and
// "_" the same bytes as CCSID 500); with their text forms for the
// substitutes of password levels 2 and up.
#include "hostconn/wire_credentials.h"

namespace hlx::remotecall {

hostconn::WireCredentials centralCredentials(const hostconn::Credentials& credentials);

}  // namespace hlx::remotecall
