/*
 * Joins program name, local time and flattened text into one entry for FVDCERRS.LOG, ignoring the
 * append's result.
 */
#include "quilexit_log.h"

#include "common_directory.h"
#include "platform/local_time.h"
#include "platform/text_file.h"

namespace hlx::quilexit {

void logLine(const std::string& text) {
    platform::appendLine(locateCommonFile("FVDCERRS.LOG"),
                         "quilexit " + platform::asctimeNow() + " " + platform::asOneLine(text));
}

}  // namespace hlx::quilexit
