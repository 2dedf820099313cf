#include "platform/tone.h"

#include <fcntl.h>
#include <linux/kd.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

namespace hlx::platform {

namespace {
// The PC speaker's clock, for the console tone ioctl.
constexpr unsigned long kSpeakerClockHz = 1193180;
}  // namespace

void playTone(unsigned frequencyHz, unsigned durationMs) {
    if (frequencyHz == 0 || durationMs == 0) return;
    const int console = ::open("/dev/console", O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (console < 0) return;
    const unsigned long period = kSpeakerClockHz / frequencyHz;
    const unsigned long ticks = durationMs;  // KDMKTONE counts milliseconds in the high word
    const bool played = ::ioctl(console, KDMKTONE, (ticks << 16) | (period & 0xFFFF)) == 0;
    ::close(console);
    if (!played) return;
    timespec wait{static_cast<time_t>(durationMs / 1000), static_cast<long>(durationMs % 1000) * 1000000L};
    while (::nanosleep(&wait, &wait) != 0 && errno == EINTR) {
    }
}

}  // namespace hlx::platform
