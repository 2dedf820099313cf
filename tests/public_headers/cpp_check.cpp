// The public C++ header compiles on its own, with pedantic errors.
#include "hlx4impo_cpp.h"
#include "hlx4wvc9_cpp.h"

int hlxPublicCppHeaderCheck() { return DdmGlobal::refCount(); }
