#pragma once
// The code page rules of the conversion service: the pairs it converts
// through a neighbouring code page, and how a code page is reported as a CCSID.
#include <cstddef>
#include <cstdint>

#include "convert/code_page_pair.h"

namespace hlx {

// The pair the conversion libraries are asked for: Japanese Katakana host
// text to the Japanese workstation goes 37 -> 1252, and the pairs of the
// international EBCDIC code page 500 with 932, 936 and 1253 go through 437 or
// 37. The first matching rule after the Katakana one wins.
CodePagePair substituteCodePages(CodePagePair pair);

// The CCSID a code page is reported as: 930 -> 5026, 939 -> 5035, every other
// code page as itself.
uint32_t reportedCcsid(uint32_t codePage);

// Bytes of one code unit of a code page's text: 2 for UCS-2 and UTF-16
// (13488, 61952, 1200; their strings end at a 0x0000 unit, their fields hold
// whole units), 1 for every other code page.
inline std::size_t unitWidth(uint32_t codePage) {
    return codePage == 13488 || codePage == 61952 || codePage == 1200 ? 2 : 1;
}

// The longest text a conversion into `codePage` makes of one source byte:
// 3 for UTF-8 (1208), else 2.
inline std::size_t growthLimit(uint32_t codePage) { return codePage == 1208 ? 3 : 2; }

}  // namespace hlx
