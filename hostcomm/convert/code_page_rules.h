#pragma once
// The code page rules of the conversion service: the pairs it converts
// through a neighbouring code page, and how a code page is reported as a CCSID.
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

}  // namespace hlx
