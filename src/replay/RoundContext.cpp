#include "replay/RoundContext.h"

#include "app/GlobalProfile.h"
#include "platform/audio/SilentAudioDevice.h"
#include "platform/display/Tweens.h"
#include "spikes/GamePool.h"
#include "spikes/mode/PointPool.h"
#include "utils/sound/SoundManager.h"

RoundContext::RoundContext()
    : tweens_(std::make_unique<pf::Tweens>()), points_(std::make_unique<PointPool>()),
      pool_(std::make_unique<GamePool>()),
      sounds_(std::make_unique<SoundManager>(std::make_unique<pf::SilentAudioDevice>(), *tweens_)),
      // An empty path: a profile in memory, so that nothing a round does reaches a player's file.
      profile_(std::make_unique<GlobalProfile>(std::string())), tweensScope_(*tweens_),
      pointsScope_(*points_), poolScope_(*pool_), soundsScope_(*sounds_), profileScope_(*profile_) {}

RoundContext::~RoundContext() {
    profile_.reset();
    sounds_.reset();
    pool_.reset();
    points_.reset();
    tweens_.reset();
}
