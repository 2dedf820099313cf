#pragma once
// quilexit's entries in the error log file FVDCERRS.LOG of the common
// directory, in the run-time's line form: program, time stamp, text.
#include <string>

namespace hlx::quilexit {

// Appends one line; every control character of the text becomes a blank. A
// log that cannot be written loses the line.
void logLine(const std::string& text);

}  // namespace hlx::quilexit
