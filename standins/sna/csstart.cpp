// csstart: starts the SNA node stand-in (marks the node active in its state
// file). Exit code 0 when started, 1 when the state file cannot be written.
#include <cstdio>

#include "standin_settings.h"

int main() {
    if (hlx::standin::startNode()) return 0;
    std::fprintf(stderr, "csstart: cannot write %s\n", hlx::standin::nodeStatePath().c_str());
    return 1;
}
