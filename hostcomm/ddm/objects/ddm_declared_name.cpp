/*
 * Builds each name from a counter shared by the whole process, so a name recurs after 100000
 * calls.
 */
#include "ddm/objects/ddm_declared_name.h"

#include <string>

namespace hlx::ddm {

namespace {
// Five digits at most, which keeps a name within eight characters.
constexpr unsigned kLastCounter = 99999;
unsigned declaredNameCounter = 0;
}  // namespace

DdmDeclaredName nextDeclaredName() {
    DdmDeclaredName name("VIZ" + std::to_string(declaredNameCounter));
    declaredNameCounter = declaredNameCounter >= kLastCounter ? 0 : declaredNameCounter + 1;
    return name;
}

}  // namespace hlx::ddm
