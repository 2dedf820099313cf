/*
 * Maps a code page number to an ICU converter name and hands out one shared converter per number
 * from a map filled on demand. The map has no guard of its own, so callers take convertersLock()
 * before converterFor(). Failed opens stay in the map too.
 */
#include "icu_converter_cache.h"

#include <unicode/ucnv.h>

#include <map>

namespace tkx {

std::string icuNameForCodePage(uint32_t codePage) {
    switch (codePage) {
        case 932:
        case 943: return "ibm-943_P15A-2003";
        case 936: return "windows-936-2000";
        case 949: return "windows-949-2000";
        case 950: return "windows-950-2000";
        case 1252: return "ibm-5348_P100-1997";  // Windows 1252, with the euro sign
        case 1200:
        case 13488:
        case 61952: return "UTF-16BE";
        case 1208: return "UTF-8";
        default: return "ibm-" + std::to_string(codePage);
    }
}

std::mutex& convertersLock() {
    static auto* mutex = new std::mutex();  // as long-lived as the converters
    return *mutex;
}

UConverter* converterFor(uint32_t codePage) {
    // Kept until process end: the stand-in is never unloaded.
    static auto* cache = new std::map<uint32_t, UConverter*>();
    auto it = cache->find(codePage);
    if (it == cache->end()) {
        UErrorCode status = U_ZERO_ERROR;
        UConverter* converter = ucnv_open(icuNameForCodePage(codePage).c_str(), &status);
        // The null is stored as well, so a code page ICU cannot open is not tried again.
        if (U_FAILURE(status)) converter = nullptr;
        it = cache->emplace(codePage, converter).first;
    }
    // Drops shift state and half-read characters the last conversion may have left.
    if (it->second) ucnv_reset(it->second);
    return it->second;
}

}  // namespace tkx
