/*
 * Maps a numeric code to a sequence of tones and plays it one tone after another, provided a
 * marker file can be opened. hapiBeep tests the code, then the marker, and only then builds the
 * tune. The exported functions pass their tune number to it and ignore their second value.
 */
#include "signal_tunes.h"

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "hlx4hapi.h"
#include "hlx4wvc9_cpp.h"
#include "platform/system_paths.h"
#include "platform/tone.h"

namespace hlx::hapi {

namespace {

struct Tone {
    unsigned frequency;
    unsigned duration;
};

std::vector<Tone> tones(std::initializer_list<unsigned> frequencies, unsigned duration) {
    std::vector<Tone> list;
    for (unsigned f : frequencies) list.push_back({f, duration});
    return list;
}

// Codes without a case, such as 6, 8 or 9, get the two-tone default. Code 0 would too, but
// hapiBeep returns before asking.
std::vector<Tone> tuneOf(int code) {
    switch (code) {
        case 1: return tones({500, 1000, 1300, 2500}, 1);
        case 2: return tones({2500, 2000, 700, 1000}, 1);
        case 3: return tones({500, 1000, 1300, 1500, 2000, 2500, 3000, 3500}, 1);
        case 4: return tones({1100, 1500, 1100, 1500, 1100, 1500, 1100, 1500, 1100, 1500, 1100, 1500}, 30);
        case 5: return tones({1000, 1300, 1000, 1400, 1000, 1500, 1000, 1600, 1000, 1700, 1000, 1800}, 30);
        case 7:
            return tones({2500, 1400, 2500, 1200, 2500, 1000, 2500, 800, 2500, 600, 2500, 400, 2500, 200, 2500, 200,
                          2500, 200, 2500, 200},
                         50);
        // Built directly because tones() gives every tone the same duration.
        case 10: return {{300, 100}, {200, 200}};
        case 11:
            return tones({1000, 2000, 2200, 2400, 2600, 2800, 2600, 2400, 1800, 1500, 1800, 2000, 2200, 2400, 2600,
                          2800, 3000, 3200, 3500, 3800, 4000},
                         1);
        case 12: return tones({1000, 2000, 3200}, 100);
        case 13: return tones({3200, 2000, 1000}, 100);
        default: return tones({1000, 2000}, 50);
    }
}

// The sound marker: SOUNDON in the product folder ($QUILDIR for the tools'
// programs FVDE..., else $MERCDIR), or in the current folder.
std::string markerPath() {
    // rfind with position 0 can match only at the start, which makes this a case-sensitive prefix
    // test.
    const bool toolsProgram = platform::executableName().rfind("FVDE", 0) == 0;
    const std::string folder = WVCR_getEnv(toolsProgram ? "QUILDIR" : "MERCDIR");
    return folder.empty() ? "SOUNDON" : folder + "/SOUNDON";
}

}  // namespace

int hapiBeep(int code) {
    if (code == 0) return 1;
    try {
        // Opened anew on each call and never read, so creating or removing the marker takes effect
        // at the next beep.
        std::ifstream marker(markerPath());
        if (!marker) return 1;
        for (const Tone& t : tuneOf(code)) platform::playTone(t.frequency, t.duration);
        return 0;
    } catch (...) {
        // Swallowing the exception here keeps it from crossing the C entry points.
        return 1;
    }
}

}  // namespace hlx::hapi

extern "C" {

HLX4HAPI_API int HapiBeep(int tune, int) { return hlx::hapi::hapiBeep(tune); }

HLX4HAPI_API int VTuneBeep(const int* tune, const int* unused) {
    return HapiBeep(tune ? *tune : 0, unused ? *unused : 0);
}

}  // extern "C"
