#pragma once
#include "platform/audio/AudioDevice.h"
#include "platform/display/Tweens.h"
#include "utils/sound/SoundInfo.h"

// One voice of a sound id: plays the id's sound on at most one channel at a time, fades it in and out on
// a ticker of the tween scheduler, and keeps its place over a pause. Voices are made once at registration
// and never move, since their channels' end notices point back at them.
class SoundRepr {
  public:
    static constexpr int STATE_SILENT = 0;
    static constexpr int STATE_NORMAL = 1;
    static constexpr int STATE_FADE_IN = 2;
    static constexpr int STATE_FADE_OUT = 3;
    // A fade moves the volume by FADE_STEP every FADE_INTERVAL seconds, at most FADE_TICKS times: silence to
    // full volume in four seconds.
    static constexpr double FADE_STEP = 0.025;
    static constexpr double FADE_INTERVAL = 0.1;
    static constexpr int FADE_TICKS = 40;

    SoundRepr(pf::AudioDevice& device, pf::Tweens& tweens, pf::AudioDevice::Sound sound,
              const SoundInfo& info);
    ~SoundRepr();
    SoundRepr(const SoundRepr&) = delete;
    SoundRepr& operator=(const SoundRepr&) = delete;

    // Starts the sound (from loopOffset when it loops); fading starts it silent and raises it to the voice's
    // volume. A fading play of a voice already fading in or playing does nothing.
    void play(bool fading = false);
    // Silences the voice at once, or lowers it to silence and then frees it.
    void stop(bool fading = false);
    // Taken: playing, or held by a pause.
    bool isBusy() const { return busy_; }
    // The channel's position in whole milliseconds, or minTime when the voice has no channel.
    unsigned getTime() const;
    // Remembers the position and lets go of the channel, staying busy so no new play takes the voice.
    void pause();
    // Starts a paused voice again where it was, at its full volume.
    void unpause();
    void setVolume(double volume);

    int getState() const { return state_; }
    double getVolume() const { return volume_; }
    double getFadeVolume() const { return fadeVolume_; }
    bool isFading() const { return fade_ != 0; }
    unsigned getPosition() const { return position_; }
    pf::AudioDevice::Channel getChannel() const { return channel_; }

  private:
    void start(unsigned fromMs, double volume);
    void clear();
    void onChannelEnd();
    void startFade(int state);
    void cancelFade();
    void fadeTick(unsigned generation);
    void fadeInStep();
    void fadeOutStep();

    pf::AudioDevice& device_;
    pf::Tweens& tweens_;
    pf::AudioDevice::Sound sound_;
    pf::AudioDevice::Channel channel_ = pf::AudioDevice::NO_CHANNEL;
    bool busy_ = false;
    bool loop_;
    unsigned loopOffset_;
    unsigned minTime_;
    unsigned position_ = 0;
    double volume_ = 0;
    pf::Tweens::Id fade_ = 0;
    double fadeVolume_ = 0;
    int state_ = STATE_SILENT;
    // Ticks of a cancelled ticker may still arrive within the pass that cancels it; they carry an old
    // generation and are ignored.
    unsigned fadeGeneration_ = 0;
    int fadeTicks_ = 0;
};
