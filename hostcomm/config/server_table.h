#pragma once
// The TCP server table FVDCTCP.TBL (stored as FVDCTCP.TXT in the common
// directory): one host name per line, "#" starts a comment, blanks around are
// dropped.
#include <string>
#include <vector>

namespace hlx {

// The host names of the table's lines, in order (comment and blank rules
// applied to each line).
std::vector<std::string> parseServerTableLines(const std::vector<std::string>& lines);

// Reads the table, registers every host as TCP/IP and returns the names
// separated by one blank; "" when the file is missing or unreadable.
std::string readTcpServerList();

}  // namespace hlx
