#pragma once
#include "platform/audio/AudioDevice.h"
#include "platform/audio/MixLimiter.h"
#include "platform/video/SoundDecoder.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pf {

// A device that plays into a buffer instead of a sound card: every sound is decoded to stereo floats by the
// decoder it is given when loaded (a music file when it first plays), and the channels are mixed on the
// clock it is given, exactly as they would have sounded, so a headless run on the virtual clock yields the
// sound track of what it showed. Every change (a play, a stop, a volume, a pause) first mixes up to the
// clock's present, so it takes effect at its millisecond. Channels end on time as on the mixer, with their
// notices from poll().
class MixdownAudioDevice : public AudioDevice {
  public:
    static constexpr int DEFAULT_SAMPLE_RATE = 48000;
    static constexpr int CHANNELS = 2;

    // `decoder` outlives the device.
    explicit MixdownAudioDevice(const SoundDecoder& decoder, Clock clock = {},
                                int sampleRate = DEFAULT_SAMPLE_RATE);

    Sound loadEffect(std::span<const std::uint8_t> bytes) override;
    Sound loadMusic(std::span<const std::uint8_t> bytes) override;
    Sound loadMusicFile(const std::string& path) override;
    unsigned getLength(Sound sound) const override;
    Channel play(Sound sound, unsigned startMs, double volume, EndNotice onEnd, bool repeat) override;
    void stop(Channel channel) override;
    void setVolume(Channel channel, double volume) override;
    unsigned getPosition(Channel channel) const override;
    bool isPlaying(Channel channel) const override;
    void pauseAll() override;
    void resumeAll() override;
    void poll() override;
    // It is heard, later, in the clip.
    bool isSilent() const override { return false; }

    int sampleRate() const { return sampleRate_; }
    // Sample frames since the device was made that the clock's present stands for.
    std::uint64_t framesAtNow() const;
    // Mixes up to `frame` (counted from the device's start) and appends the samples not yet taken to `out`
    // (interleaved stereo, within the limiter's ceiling). Asking for a frame already mixed hands over what is
    // mixed.
    void take(std::uint64_t frame, std::vector<float>& out);
    std::uint64_t mixedFrames() const { return mixed_; }

  private:
    struct Loaded {
        std::vector<float> samples;
        bool music = false;
        std::string path; // a music file not decoded yet
    };
    struct Play {
        Channel id = NO_CHANNEL;
        Sound sound = NO_SOUND;
        bool music = false;
        bool repeat = false;
        bool held = false;
        double volume = 1;
        std::uint64_t cursor = 0; // the next sample frame of the sound to sound
        EndNotice onEnd;
    };
    Sound add(std::span<const std::uint8_t> bytes, bool music);
    std::uint64_t framesOf(const Loaded& l) const { return l.samples.size() / CHANNELS; }
    Loaded* decoded(Sound sound);
    Play* find(Channel channel);
    const Play* find(Channel channel) const;
    void mixTo(std::uint64_t frame);
    void mixPlay(Play& p, float* out, std::uint64_t frames);
    void end(std::size_t index);

    const SoundDecoder& decoder_;
    Clock clock_;
    int sampleRate_;
    std::uint64_t origin_;
    std::vector<Loaded> sounds_;
    std::vector<Play> plays_;
    std::vector<EndNotice> due_;
    // Mixed and not yet taken, from frame taken_ on; mixed_ frames have been mixed in all.
    std::vector<float> pending_;
    std::uint64_t mixed_ = 0;
    MixLimiter limiter_;
    Channel nextChannel_ = 1;
};

} // namespace pf
