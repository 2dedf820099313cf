/*
 * The base class reads the value first, because the logged number is the one just decomposed.
 */
#include "ddm/ddm_parameters.h"

#include <string>

#include "diag/error_log.h"

namespace hlx::ddm {

void DdmLoggedErrorCode::decompose(const unsigned char* buffer, U4 size, U4& offset) {
    DdmScalar::decompose(buffer, size, offset);
    diag::errorLog().logMessage(messageNumber_, {std::to_string(asU1())});
}

}  // namespace hlx::ddm
