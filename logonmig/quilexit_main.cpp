// quilexit [logon file]: rewrites a logon file in the current password
// encoding.
#include <cstdio>

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    std::fprintf(stderr, "quilexit: logon file migration is not available in this build\n");
    return 1;
}
