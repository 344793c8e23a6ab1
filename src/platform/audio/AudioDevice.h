#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace pf {

// Sound playback: effects decoded to PCM when loaded and played on a limited set of channels, music
// streamed from its compressed bytes with at most one piece sounding at a time. Every play gets a channel
// handle with its own position, volume and end notice. End notices are handed over by poll() on the
// caller's thread, never from the audio thread, and never for a channel the caller stopped itself.
class AudioDevice {
  public:
    // A loaded sound; NO_SOUND for none.
    using Sound = std::uint32_t;
    // One play of a sound. Handles are never reused, so a stale handle names nothing.
    using Channel = std::uint64_t;
    using EndNotice = std::function<void()>;
    // Milliseconds from any fixed start; channel positions are measured on it.
    using Clock = std::function<std::uint64_t()>;

    static constexpr Sound NO_SOUND = 0;
    static constexpr Channel NO_CHANNEL = 0;
    // Effect channels that may sound together; the music stream comes on top.
    static constexpr int EFFECT_CHANNELS = 32;

    virtual ~AudioDevice() = default;

    // Keeps a whole effect (MP3 or WAV) to be played from PCM; a device may decode it later, but by its first
    // play at the latest. NO_SOUND when the bytes are not a sound.
    virtual Sound loadEffect(std::span<const std::uint8_t> bytes) = 0;
    // Keeps a copy of a music piece, decoded while it plays; NO_SOUND when the bytes are not readable sound.
    virtual Sound loadMusic(std::span<const std::uint8_t> bytes) = 0;
    // A music piece kept as its file: the bytes are read when a play of it starts and let go once it has
    // been stopped or another piece has started, so only the piece that sounds takes memory. NO_SOUND when
    // there is no such file. This default reads the file at once and keeps it, as loadMusic() does.
    virtual Sound loadMusicFile(const std::string& path);
    // The sound's playing length in milliseconds (0 for an unknown sound, and for a music file that has not
    // been played yet).
    virtual unsigned getLength(Sound sound) const = 0;

    // Plays `sound` from `startMs` at `volume` (0 to 1). `onEnd` runs from poll() after the sound reached
    // its end. With `repeat` the device may instead start the sound over from its beginning by itself, with
    // no gap and no end notice, until the channel is stopped; a device that cannot do that for this play
    // ends it with its notice as usual. NO_CHANNEL when no channel is free, the sound is unknown or
    // `startMs` is past its end. Starting a music piece ends the one playing, with its end notice.
    virtual Channel play(Sound sound, unsigned startMs, double volume, EndNotice onEnd, bool repeat) = 0;
    // Silences the channel at once; its end notice is dropped.
    virtual void stop(Channel channel) = 0;
    virtual void setVolume(Channel channel, double volume) = 0;
    // Whole milliseconds into the sound that the channel has reached (within the sound while it repeats).
    virtual unsigned getPosition(Channel channel) const = 0;
    // Whether the channel still holds its sound (paused or not): true until its end notice is handed over
    // by poll() or it is stopped.
    virtual bool isPlaying(Channel channel) const = 0;

    // Holds every channel and the music where they are; positions stand still until resumeAll().
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;

    // Hands over the end notices that arrived since the last call. Once per frame.
    virtual void poll() = 0;
    // True when nothing the device plays can be heard.
    virtual bool isSilent() const = 0;

    // The best device this machine has: the output the program's back end offers (the SDL mixer, falling
    // back to SDL's dummy driver when there is no sound card), or else a silent device that still ends its
    // channels on time. `clock` defaults to the game's millisecond clock.
    static std::unique_ptr<AudioDevice> open(Clock clock = {});
    // How the back end opens its output: null with the reason in `error` when it cannot. A program that
    // links no back end (a headless verifier) has none, and open() gives the silent device.
    using OutputOpener = std::unique_ptr<AudioDevice> (*)(Clock clock, std::string& error);
    static void setOutputOpener(OutputOpener opener);
    // The game's millisecond clock: real while playing, virtual when headless.
    static Clock defaultClock();

  protected:
    // The whole file in one read; false (and `out` empty) when it is missing, empty or unreadable.
    static bool readMusicFile(const std::string& path, std::vector<std::uint8_t>& out);
};

} // namespace pf
