#include "utils/sound/SoundRepr.h"

#include <algorithm>

namespace {
// Volumes are sums of FADE_STEP; closer than this to a target counts as there, so forty steps of 0.025
// reach 1 exactly despite rounding.
constexpr double VOLUME_EPSILON = 1e-9;
} // namespace

SoundRepr::SoundRepr(pf::AudioDevice& device, pf::Tweens& tweens, pf::AudioDevice::Sound sound,
                     const SoundInfo& info)
    : device_(device), tweens_(tweens), sound_(sound), loop_(info.loop), loopOffset_(info.loopOffset),
      minTime_(info.minTime) {}

SoundRepr::~SoundRepr() {
    clear();
}

void SoundRepr::start(unsigned fromMs, double volume) {
    // A voice holds one channel; one it still had would sound on with nobody to stop it.
    if (channel_ != pf::AudioDevice::NO_CHANNEL) device_.stop(channel_);
    // A sound that loops from its beginning is best looped by the device, which does it without a gap;
    // where the device cannot, the end notice restarts it.
    const bool repeat = loop_ && loopOffset_ == 0;
    channel_ = device_.play(
        sound_, fromMs, volume, [this] { onChannelEnd(); }, repeat);
}

void SoundRepr::play(bool fading) {
    if (fading && (state_ == STATE_FADE_IN || state_ == STATE_NORMAL)) return;
    busy_ = true;
    start(loop_ ? loopOffset_ : 0, fading ? 0 : volume_);
    if (channel_ == pf::AudioDevice::NO_CHANNEL) {
        busy_ = false;
        return;
    }
    state_ = STATE_NORMAL;
    if (fading) {
        fadeVolume_ = 0;
        startFade(STATE_FADE_IN);
    }
}

void SoundRepr::onChannelEnd() {
    // The device has already let the channel go.
    channel_ = pf::AudioDevice::NO_CHANNEL;
    clear();
    if (loop_) play(false);
}

void SoundRepr::stop(bool fading) {
    if (!fading) {
        clear();
        return;
    }
    if (state_ == STATE_FADE_OUT) return;
    fadeVolume_ = volume_;
    startFade(STATE_FADE_OUT);
}

void SoundRepr::clear() {
    if (channel_ != pf::AudioDevice::NO_CHANNEL) device_.stop(channel_);
    channel_ = pf::AudioDevice::NO_CHANNEL;
    busy_ = false;
    cancelFade();
    state_ = STATE_SILENT;
}

unsigned SoundRepr::getTime() const {
    return channel_ == pf::AudioDevice::NO_CHANNEL ? minTime_ : device_.getPosition(channel_);
}

void SoundRepr::pause() {
    if (channel_ == pf::AudioDevice::NO_CHANNEL) return;
    position_ = device_.getPosition(channel_);
    clear();
    busy_ = true;
}

void SoundRepr::unpause() {
    if (!busy_ || channel_ != pf::AudioDevice::NO_CHANNEL) return;
    start(position_, volume_);
    if (channel_ == pf::AudioDevice::NO_CHANNEL) {
        clear();
        return;
    }
    cancelFade();
    state_ = STATE_NORMAL;
}

void SoundRepr::setVolume(double volume) {
    volume = std::clamp(volume, 0.0, 1.0);
    if (volume == volume_) return;
    volume_ = volume;
    if (channel_ == pf::AudioDevice::NO_CHANNEL) return;
    // A running fade keeps its own level below the new volume rather than jumping to it.
    const bool fadingNow = state_ == STATE_FADE_IN || state_ == STATE_FADE_OUT;
    device_.setVolume(channel_, fadingNow ? std::min(fadeVolume_, volume_) : volume_);
}

void SoundRepr::startFade(int state) {
    cancelFade();
    state_ = state;
    fadeTicks_ = 0;
    const unsigned generation = fadeGeneration_;
    fade_ = tweens_.delayedCall([this, generation] { fadeTick(generation); }, FADE_INTERVAL, FADE_TICKS);
}

void SoundRepr::cancelFade() {
    ++fadeGeneration_;
    if (fade_ != 0) tweens_.remove(fade_);
    fade_ = 0;
}

void SoundRepr::fadeTick(unsigned generation) {
    if (generation != fadeGeneration_) return;
    ++fadeTicks_;
    if (state_ == STATE_FADE_IN)
        fadeInStep();
    else if (state_ == STATE_FADE_OUT)
        fadeOutStep();
    // The ticker has run its course: a fade whose target moved away during it stops where it got to.
    if (generation == fadeGeneration_ && fadeTicks_ >= FADE_TICKS) {
        ++fadeGeneration_;
        fade_ = 0;
        if (state_ == STATE_FADE_IN) state_ = STATE_NORMAL;
    }
}

void SoundRepr::fadeInStep() {
    if (channel_ != pf::AudioDevice::NO_CHANNEL && fadeVolume_ != volume_) {
        fadeVolume_ = std::min(fadeVolume_ + FADE_STEP, volume_);
        if (volume_ - fadeVolume_ < VOLUME_EPSILON) fadeVolume_ = volume_;
        device_.setVolume(channel_, fadeVolume_);
    }
    if (channel_ == pf::AudioDevice::NO_CHANNEL || fadeVolume_ == volume_) {
        cancelFade();
        state_ = STATE_NORMAL;
    }
}

void SoundRepr::fadeOutStep() {
    fadeVolume_ = std::max(fadeVolume_ - FADE_STEP, 0.0);
    if (fadeVolume_ < VOLUME_EPSILON) fadeVolume_ = 0;
    // Never louder than the voice's volume, so muting during a fade-out silences it at once.
    if (channel_ != pf::AudioDevice::NO_CHANNEL) device_.setVolume(channel_, std::min(fadeVolume_, volume_));
    if (fadeVolume_ == 0) clear();
}
