#pragma once
#include "platform/audio/AudioDevice.h"
#include "utils/sound/SoundInfo.h"

// An id's registration with the sound the audio device loaded for it.
struct SoundRecord {
    SoundInfo info;
    pf::AudioDevice::Sound sound = pf::AudioDevice::NO_SOUND;
};
