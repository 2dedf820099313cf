/* A library function that ends its host process. */
#include <stdlib.h>

__attribute__((visibility("default"))) int fixture_listed(void) { abort(); }
