#pragma once
// The calling thread's last error of the record codec, and how a value a
// user gave is quoted in it.
#include <string>
#include <string_view>

namespace hlx::fields {

// Stores `text` as the calling thread's last error; returns `code`.
int fail(int code, std::string text);
const std::string& lastError();

// A value quoted for a message: whole when short, else its first 60 bytes
// (never cutting a UTF-8 sequence) and its length, so that no message
// repeats a huge value.
std::string quoted(std::string_view value);

}  // namespace hlx::fields
