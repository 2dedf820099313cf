/*
 * Rewrites a code page pair for the conversion libraries and maps a code page to its reported
 * CCSID, as plain lookups without state.
 */
#include "convert/code_page_rules.h"

namespace hlx {

CodePagePair substituteCodePages(CodePagePair pair) {
    auto& [a, b] = pair;
    if (a == 290 && b == 932) {
        a = 37;
        b = 1252;
    }
    // 37 -> 1252 matches nothing below, so one rule at most applies.
    if (a == 500 && b == 932) b = 437;
    else if (b == 500 && a == 932) a = 437;
    else if (a == 500 && b == 936) b = 437;
    else if (b == 500 && a == 936) a = 437;
    else if (b == 500 && a == 1253) b = 37;
    else if (a == 500 && b == 1253) a = 37;
    return pair;
}

uint32_t reportedCcsid(uint32_t codePage) {
    switch (codePage) {
        case 930: return 5026;
        case 939: return 5035;
        default: return codePage;
    }
}

}  // namespace hlx
