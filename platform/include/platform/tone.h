#pragma once
// The system beep: a tone of a frequency and duration on the console's
// speaker. Silent (and at once) where there is no sound device the process
// may use; nothing here ever fails the caller.
namespace hlx::platform {

// Plays one tone and returns when it has ended (or at once when silent).
void playTone(unsigned frequencyHz, unsigned durationMs);

}  // namespace hlx::platform
