#pragma once
// Listing a folder and checking that a file can be opened for reading.
#include <string>
#include <vector>

namespace hlx::platform {

// The names of the entries of a folder (without "." and ".."), in name
// order; empty when the folder cannot be read.
std::vector<std::string> listDirectory(const std::string& path);

// True when the file exists and this process may open it for reading.
bool isReadableFile(const std::string& path);

}  // namespace hlx::platform
