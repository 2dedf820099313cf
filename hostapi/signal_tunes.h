#pragma once
// The signal tunes: short tone sequences the library sounds on events (a
// failure's code, a cache written or read). Only when sound is switched on
// by a marker file SOUNDON; otherwise, and without a sound device, silent.
namespace hlx::hapi {

// Plays the tune of `code`. 0 when a tune was played, 1 otherwise.
int hapiBeep(int code);

}  // namespace hlx::hapi
