/* A function marked for export that the fixture's list does not name. */
__attribute__((visibility("default"))) int fixture_unlisted(void) { return 2; }
