#include "platform/audio/AudioDevice.h"

#include "platform/audio/MixerAudioDevice.h"
#include "platform/audio/SilentAudioDevice.h"
#include "platform/services/Clock.h"

#include <cstdio>
#include <string>

namespace pf {

AudioDevice::Clock AudioDevice::defaultClock() {
    return [] { return pf::Clock::get().millis(); };
}

std::unique_ptr<AudioDevice> AudioDevice::open(Clock clock) {
    if (!clock) clock = defaultClock();
    std::string error;
    if (auto mixer = MixerAudioDevice::open(clock, error)) return mixer;
    std::fprintf(stderr, "brimvex: no audio output (%s); the game runs silent\n", error.c_str());
    return std::make_unique<SilentAudioDevice>(std::move(clock));
}

} // namespace pf
