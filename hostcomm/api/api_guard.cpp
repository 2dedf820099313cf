#include "api/api_guard.h"

namespace hlx::api {

int commExceptionCode(int errorId) {
    switch (errorId) {
        case 5: case 22: case 171: case 174: case 176: case 177: case 188:
        case 500: case 501: case 502:
            return 1;
        default:
            return errorId;
    }
}

int transportCode(int code) {
    switch (code) {
        case 0: case 1050: case 1051: case 1052: case 1054:
            return code;
        default:
            return 1;
    }
}

CatchRule catchesCommException() {
    CatchRule rule = catches<WvccCommException>(0);
    rule.mapCommId = true;
    return rule;
}

int codeForException(const WvccException& e, const GuardPolicy& policy) {
    for (const auto& rule : policy.rules) {
        if (rule.matches(e)) return rule.mapCommId ? commExceptionCode(e.errorId()) : rule.code;
    }
    diag::errorLog().logException(e);
    return policy.otherException;
}

}  // namespace hlx::api
