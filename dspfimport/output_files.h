#pragma once
// Where window definition files go and how they are written: the output
// folder (the caller's, else ZAVEDOZ on the system drive), free file names
// in it (compared ignoring letter case), and the file put in place whole.
#include <string>

namespace hlx::impo {

// The folder for `outputDirectory` (NULL or empty: the default), created
// when missing. 0 or the return code of the file failure.
int outputFolder(const char* outputDirectory, std::string& folder);

// Writes `content` as `path` through a new file that replaces it only when
// complete. 0 or the return code of the file failure.
int writeWindowFile(const std::string& path, const std::string& content);

}  // namespace hlx::impo
