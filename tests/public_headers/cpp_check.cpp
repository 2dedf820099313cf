// The public C++ header compiles on its own, with pedantic errors.
#include "hlx4wvc9_cpp.h"

int hlxPublicCppHeaderCheck() { return DdmGlobal::refCount(); }
