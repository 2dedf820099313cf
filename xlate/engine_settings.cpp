/*
 * Holds the code page in a function-local static, which the language initialises once even when
 * threads race.
 */
#include "engine_settings.h"

#include "platform/system_paths.h"

namespace hlx::xlate {

int processAnsiCodePage() {
    static const int codePage = platform::ansiCodePage();
    return codePage;
}

}  // namespace hlx::xlate
