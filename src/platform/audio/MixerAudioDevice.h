#pragma once
#include "platform/audio/AudioDevice.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

struct Mix_Chunk;
struct _Mix_Music;

namespace pf {

class MixLimiter;

// Playback through SDL2_mixer: effects are decoded into mixer chunks by their first play or, before it, one
// per poll(); music pieces stream from a private copy of their bytes, or from their file while they play.
// Only one mixer device can be open in a process (the mixer is global).
class MixerAudioDevice : public AudioDevice {
  public:
    // Frames per mixer buffer: about 12 ms at 44.1 kHz, so an effect sounds within a frame or two.
    static constexpr int CHUNK_FRAMES = 512;
    static constexpr int FREQUENCY = 44100;

    // Opens SDL's audio and the mixer. With SDL_AUDIODRIVER unset and no usable sound card, SDL's dummy
    // driver is taken instead (said once on stderr). nullptr, with the reason in `error`, when not even that
    // opens or another mixer device is open.
    static std::unique_ptr<MixerAudioDevice> open(Clock clock, std::string& error);
    ~MixerAudioDevice() override;
    MixerAudioDevice(const MixerAudioDevice&) = delete;
    MixerAudioDevice& operator=(const MixerAudioDevice&) = delete;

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
    bool isSilent() const override { return false; }

    // Effects loaded whose samples are not decoded yet.
    std::size_t undecodedEffects() const;

    // The driver SDL opened ("pulseaudio", "alsa", "dummy" …).
    const std::string& getDriver() const { return driver_; }

  private:
    struct Loaded {
        Mix_Chunk* chunk = nullptr;
        _Mix_Music* music = nullptr;
        // A music piece streams from these bytes, so they live as long as the piece.
        std::vector<std::uint8_t> bytes;
        unsigned lengthMs = 0;
        // A piece read from this file when it plays and let go when it has stopped.
        std::string path;
        // An effect whose samples are still to be decoded from `bytes`.
        bool pendingEffect = false;
    };
    struct Play {
        Channel id = NO_CHANNEL;
        // The tail of an effect started past its beginning; it borrows the effect's samples.
        Mix_Chunk* part = nullptr;
        unsigned startMs = 0;
        // The sound's length when the mixer repeats it, else 0.
        unsigned repeatMs = 0;
        std::uint64_t startedAt = 0;
        bool held = false;
        std::uint64_t heldAt = 0;
        bool stopped = false;
        EndNotice onEnd;
    };
    // A mixer channel, or the music stream. A channel plays one sound at a time and the mixer reports each
    // end before the channel can start again, so every end notice belongs to the oldest play listed here.
    struct Slot {
        std::vector<Play> plays;
    };

    // A music play whose file is still on its way, with what it is to start with.
    struct Waiting {
        Channel channel = NO_CHANNEL;
        Sound sound = NO_SOUND;
        double volume = 1;
        bool repeat = false;
    };

    explicit MixerAudioDevice(Clock clock);
    Channel waitForMusic(Sound sound, double volume, EndNotice& onEnd, bool repeat);
    void endWaitingMusic(bool withNotice);
    void startArrivedMusic();
    bool start(std::string& error);
    Channel playEffect(const Loaded& sound, unsigned startMs, double volume, EndNotice& onEnd, bool repeat);
    Channel playMusic(const Loaded& sound, unsigned startMs, double volume, EndNotice& onEnd, bool repeat);
    Channel record(int slot, Mix_Chunk* part, unsigned startMs, unsigned repeatMs, EndNotice& onEnd);
    const Loaded* loaded(Sound sound) const;
    // Decodes a pending effect into its chunk and lets its encoded bytes go; false when they do not decode.
    bool decode(Loaded& effect);
    void decodeNextPending();
    // Reads a piece kept as its file, letting go of the one read before; false when it cannot be read.
    bool makeResident(Loaded& piece);
    void releaseResident();
    const Play* find(Channel channel) const;
    Play* find(Channel channel);
    bool isNewest(const Play& play) const;
    int musicSlot() const { return EFFECT_CHANNELS; }
    void endOldest(int slot);

    // The mixer's end hooks (audio thread): they queue into the open device.
    static void channelFinished(int channel);
    static void musicFinished();
    // The mixer's last step over each buffer (audio thread): the limiter.
    static void postMix(void* device, std::uint8_t* stream, int bytes);
    void queueFinished(int notice);

    Clock clock_;
    std::string driver_;
    int frameBytes_ = 4;
    // Touched by the audio thread only, once the mixer runs.
    std::unique_ptr<MixLimiter> limiter_;
    int outputChannels_ = 2;
    int frequency_ = FREQUENCY;
    std::uint64_t nextSerial_ = 1;
    std::vector<std::unique_ptr<Loaded>> sounds_;
    // Effects before this index are decoded.
    std::size_t nextPending_ = 0;
    // The piece kept as a file whose bytes are in memory now, if any.
    Loaded* resident_ = nullptr;
    Waiting waiting_;
    std::vector<Slot> slots_;
    bool opened_ = false;
    // Channel numbers (or the music's notice) queued by the audio thread, taken by poll().
    std::mutex finishedMutex_;
    std::vector<int> finished_;
    std::vector<int> incoming_;
    std::vector<EndNotice> ready_;
};

} // namespace pf
