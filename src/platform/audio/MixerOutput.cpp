#include "platform/audio/AudioDevice.h"
#include "platform/audio/MixerAudioDevice.h"

// The SDL mixer is the output of every program that links the SDL back end: this file is linked into each
// of them as an object of its own (see the build), so the offer is made before anything opens a device.
namespace {

std::unique_ptr<pf::AudioDevice> openMixer(pf::AudioDevice::Clock clock, std::string& error) {
    return pf::MixerAudioDevice::open(std::move(clock), error);
}

[[maybe_unused]] const bool offered = (pf::AudioDevice::setOutputOpener(&openMixer), true);

} // namespace
