/*
 * Stands in for a sounding device by timing plays on the clock. Loading stores a length, or a path
 * that is measured at first play; play() stamps a start time, and positions are worked out from it
 * on demand. Nothing ends by itself: poll() must be called regularly, as it retires plays that are
 * over and runs their notices.
 */
#include "platform/audio/SilentAudioDevice.h"

#include "platform/audio/SoundLength.h"

#include <algorithm>
#include <filesystem>

namespace pf {

SilentAudioDevice::SilentAudioDevice(Clock clock) : clock_(clock ? std::move(clock) : defaultClock()) {
    plays_.reserve(EFFECT_CHANNELS + 1);
    // Room for every effect channel plus the single music piece, the most that play() lets run at
    // once.
    due_.reserve(EFFECT_CHANNELS + 1);
}

// A sound's handle is its index plus one. Bytes with no measurable length are refused here,
// whereas a music file is accepted unmeasured.
AudioDevice::Sound SilentAudioDevice::add(std::span<const std::uint8_t> bytes, bool music) {
    const unsigned length = SoundLength::ofFile(bytes);
    if (length == 0) return NO_SOUND;
    sounds_.push_back(Loaded{length, music, {}});
    return static_cast<Sound>(sounds_.size());
}

AudioDevice::Sound SilentAudioDevice::loadEffect(std::span<const std::uint8_t> bytes) {
    return add(bytes, false);
}

AudioDevice::Sound SilentAudioDevice::loadMusic(std::span<const std::uint8_t> bytes) {
    return add(bytes, true);
}

AudioDevice::Sound SilentAudioDevice::loadMusicFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return NO_SOUND;
    sounds_.push_back(Loaded{0, true, path});
    return static_cast<Sound>(sounds_.size());
}

unsigned SilentAudioDevice::lengthOf(Sound sound) {
    if (sound == NO_SOUND || sound > sounds_.size()) return 0;
    Loaded& l = sounds_[sound - 1];
    if (!l.path.empty()) {
        std::vector<std::uint8_t> bytes;
        if (readMusicFile(l.path, bytes)) l.lengthMs = SoundLength::ofFile(bytes);
        // Cleared even when the read fails, so the file is tried once; its length then stays 0 and
        // play() keeps refusing it.
        l.path.clear();
    }
    return l.lengthMs;
}

unsigned SilentAudioDevice::getLength(Sound sound) const {
    return sound == NO_SOUND || sound > sounds_.size() ? 0 : sounds_[sound - 1].lengthMs;
}

std::uint64_t SilentAudioDevice::now() const {
    return clock_();
}

AudioDevice::Channel SilentAudioDevice::play(Sound sound, unsigned startMs, double, EndNotice onEnd,
                                             bool repeat) {
    // Also turns away unknown handles: their length is 0, which no start lies below, so the
    // indexing that follows stays in range.
    if (startMs >= lengthOf(sound)) return NO_CHANNEL;
    const bool music = sounds_[sound - 1].music;
    if (music) {
        // The replaced piece still gets its end notice, at the next poll(). Stepping `i` back
        // revisits the slot that the erase filled.
        for (std::size_t i = 0; i < plays_.size(); ++i)
            if (plays_[i].music) end(i--);
    } else if (std::count_if(plays_.begin(), plays_.end(), [](const Play& p) { return !p.music; }) >=
               EFFECT_CHANNELS) {
        return NO_CHANNEL;
    }
    const Channel id = nextChannel_++;
    plays_.push_back(Play{id, sound, music, repeat, startMs, now(), false, 0, std::move(onEnd)});
    return id;
}

void SilentAudioDevice::end(std::size_t index) {
    due_.push_back(std::move(plays_[index].onEnd));
    plays_.erase(plays_.begin() + static_cast<std::ptrdiff_t>(index));
}

// Unlike end(), this drops the notice along with the play.
void SilentAudioDevice::stop(Channel channel) {
    plays_.erase(std::remove_if(plays_.begin(), plays_.end(), [&](const Play& p) { return p.id == channel; }),
                 plays_.end());
}

void SilentAudioDevice::setVolume(Channel, double) {}

const SilentAudioDevice::Play* SilentAudioDevice::find(Channel channel) const {
    for (const Play& p : plays_)
        if (p.id == channel) return &p;
    return nullptr;
}

unsigned SilentAudioDevice::positionOf(const Play& p) const {
    const std::uint64_t at = p.held ? p.heldAt : now();
    const unsigned position = p.startMs + static_cast<unsigned>(at > p.startedAt ? at - p.startedAt : 0);
    // Started at 200 ms and 500 ms ago, a play stands at 700; repeating a 600 ms sound, at 100.
    // The divisor is not 0, since play() refuses sounds without length.
    return p.repeat ? position % getLength(p.sound) : position;
}

unsigned SilentAudioDevice::getPosition(Channel channel) const {
    const Play* p = find(channel);
    return p ? positionOf(*p) : 0;
}

bool SilentAudioDevice::isPlaying(Channel channel) const {
    return find(channel) != nullptr;
}

void SilentAudioDevice::pauseAll() {
    const std::uint64_t t = now();
    for (Play& p : plays_) {
        if (p.held) continue;
        p.held = true;
        p.heldAt = t;
    }
}

void SilentAudioDevice::resumeAll() {
    const std::uint64_t t = now();
    for (Play& p : plays_) {
        if (!p.held) continue;
        p.held = false;
        // Moves the start by the time spent held: started at 1000, held at 1400 and resumed at
        // 2000, it counts from 1600 and continues at 400 ms.
        p.startedAt += t - p.heldAt;
    }
}

void SilentAudioDevice::poll() {
    for (std::size_t i = 0; i < plays_.size(); ++i) {
        const Play& p = plays_[i];
        if (!p.held && !p.repeat && positionOf(p) >= getLength(p.sound)) end(i--);
    }
    // A notice may start or stop other channels, so the list is handed over before any runs.
    std::vector<EndNotice> notices;
    notices.swap(due_);
    for (EndNotice& n : notices)
        if (n) n();
    // Hands the buffer back for reuse, unless a notice queued further ends, which wait for the
    // next poll().
    if (due_.empty()) {
        notices.clear();
        due_.swap(notices);
    }
}

} // namespace pf
