#pragma once
// What a return code of the run-time means, in words, for the messages of
// hlx: every code names its kind of failure, never a bare number.
#include <cstdint>
#include <string>

namespace hlx::cli {

// "return code 1061 (the host refused the connection)" for a WVCC_/WVCR_
// host call or record function return code.
std::string callCodeText(std::uint32_t code);

// The same for an HAPI_RC_ code of libHLX4HAPI.so.
std::string hapiCodeText(int code);

// The path of the error log FVDCERRS.LOG, for messages that refer to it.
std::string errorLogPath();

// The reason the host gave for refusing the last sign-on ("" when it
// refused none): the run-time's text, naming location and user.
std::string signOnRefusalText();

}  // namespace hlx::cli
