#pragma once
// Message texts of HLX4WVCC.MSG by number, through the message text class of
// libHLX4STYL.so.
#include <initializer_list>
#include <string>

namespace hlx::diag {

inline constexpr const char* kMessageFile = "HLX4WVCC.MSG";

// The finished text of message `number` with up to nine substitution texts
// (further ones are ignored).
std::string messageText(int number, std::initializer_list<std::string> substitutions = {});

}  // namespace hlx::diag
