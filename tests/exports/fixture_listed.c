/* A function of the fixture's export list. */
__attribute__((visibility("default"))) int fixture_listed(void) { return 1; }
