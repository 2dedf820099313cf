#pragma once
// What a conversion library's return code means to the conversion service.
#include "convert/code_page_pair.h"
#include "convert/conversion_library.h"

namespace hlx {

// Return codes of the conversion libraries that name a failure of their own
// (every other non-zero code is characters that could not be converted).
inline constexpr int kConversionUnsupported = 6101;  // no table converts the pair
inline constexpr int kConversionTableMissing = 6103; // no table was set up
inline constexpr int kConversionServiceFailed = 8;   // the host-access NLS service failed

// Stands for a library that reported more converted bytes than its target holds.
inline constexpr int kConvertedLengthOverrun = -1;

// Logs the failure of a conversion of `pair` (the code pages the library was
// asked for) and raises its exception:
//   6101  DdmUnsupportedCcsid "The conversion from code page A to B is not supported."
//   6103  DdmUnsupportedCcsid "Conversion table for converting from code page A to B was not found."
//         (both identifier 0, with the Tekaxis message reference under host-access NLS)
//   8     message 202, DdmTranslationFailure (202)
//   other message 200 with the error count and first error position,
//         DdmTranslationFailure (200)
// REQUIRES: returnCode != 0.
[[noreturn]] void raiseConversionFailure(int returnCode, CodePagePair pair,
                                         const ConversionCounts& counts, bool hostAccessNls);

}  // namespace hlx
