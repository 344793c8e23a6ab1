#pragma once
#include "platform/audio/AudioDevice.h"

#include <string>
#include <vector>

namespace pf {

// A device that is never heard but keeps time as the mixer would: its channels end when their sound's
// length has passed on the clock, so everything that waits for an end still runs. It serves machines where
// no audio at all can be opened, and headless runs on the virtual clock.
class SilentAudioDevice : public AudioDevice {
  public:
    explicit SilentAudioDevice(Clock clock = {});

    Sound loadEffect(std::span<const std::uint8_t> bytes) override;
    Sound loadMusic(std::span<const std::uint8_t> bytes) override;
    // Only the length matters here: it is read from the file when the piece first plays.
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
    bool isSilent() const override { return true; }

  private:
    struct Loaded {
        unsigned lengthMs = 0;
        bool music = false;
        // A music file whose length is not known yet.
        std::string path;
    };
    struct Play {
        Channel id = NO_CHANNEL;
        Sound sound = NO_SOUND;
        bool music = false;
        bool repeat = false;
        unsigned startMs = 0;
        std::uint64_t startedAt = 0;
        bool held = false; // paused by pauseAll(), at heldAt
        std::uint64_t heldAt = 0;
        EndNotice onEnd;
    };
    Sound add(std::span<const std::uint8_t> bytes, bool music);
    std::uint64_t now() const;
    unsigned lengthOf(Sound sound);
    const Play* find(Channel channel) const;
    unsigned positionOf(const Play& p) const;
    // Ends the play at `index`: its notice waits for the next poll().
    void end(std::size_t index);

    Clock clock_;
    std::vector<Loaded> sounds_;
    std::vector<Play> plays_;
    std::vector<EndNotice> due_;
    Channel nextChannel_ = 1;
};

} // namespace pf
