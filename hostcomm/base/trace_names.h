#pragma once
// The names the trace gives the code points of the DDM datastream and the
// request and reply identifiers of the host servers' datastream.
namespace hlx {

// "EXCSAT" for 0x1041; nullptr for a code point not named here.
const char* ddmCodePointName(unsigned codePoint);

// "start server" for 0x7002, "start server reply" for 0xF002; nullptr for
// an identifier not named here.
const char* hostServerRequestName(unsigned requestId);

}  // namespace hlx
