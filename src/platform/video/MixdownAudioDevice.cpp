/*
 * Mixes sounds in software and keeps the result until take() collects it. Loading appends to
 * sounds_, and a handle is the entry's index plus one; play() adds an entry to plays_ that refers
 * to its sound by that handle. mixTo() is the one place where time advances: it extends pending_
 * up to a frame and moves the cursor of each channel that is not held. Channels that run out or
 * are replaced go through end(), which parks their notices in due_ until poll() runs them.
 */
#include "platform/video/MixdownAudioDevice.h"

#include <algorithm>
#include <filesystem>

namespace pf {

// origin_ is read from clock_, so clock_ must stay declared before it in the class: members are
// initialised in declaration order.
MixdownAudioDevice::MixdownAudioDevice(const SoundDecoder& decoder, Clock clock, int sampleRate)
    : decoder_(decoder), clock_(clock ? std::move(clock) : defaultClock()), sampleRate_(sampleRate),
      origin_(clock_()), limiter_(sampleRate) {
    // play() refuses effects beyond EFFECT_CHANNELS and ends the old music before adding new, so
    // the list never outgrows this.
    plays_.reserve(EFFECT_CHANNELS + 1);
}

AudioDevice::Sound MixdownAudioDevice::add(std::span<const std::uint8_t> bytes, bool music) {
    Loaded l;
    l.music = music;
    // A sound that fails to decode is not stored, so it uses up no handle.
    if (!decoder_.decode(bytes, sampleRate_, l.samples)) return NO_SOUND;
    sounds_.push_back(std::move(l));
    return static_cast<Sound>(sounds_.size());
}

AudioDevice::Sound MixdownAudioDevice::loadEffect(std::span<const std::uint8_t> bytes) {
    return add(bytes, false);
}

AudioDevice::Sound MixdownAudioDevice::loadMusic(std::span<const std::uint8_t> bytes) {
    return add(bytes, true);
}

AudioDevice::Sound MixdownAudioDevice::loadMusicFile(const std::string& path) {
    std::error_code ec;
    // With an error code the check does not throw; a path that cannot be examined counts as no
    // file.
    if (!std::filesystem::is_regular_file(path, ec)) return NO_SOUND;
    Loaded l;
    l.music = true;
    l.path = path;
    sounds_.push_back(std::move(l));
    return static_cast<Sound>(sounds_.size());
}

MixdownAudioDevice::Loaded* MixdownAudioDevice::decoded(Sound sound) {
    if (sound == NO_SOUND || sound > sounds_.size()) return nullptr;
    Loaded& l = sounds_[sound - 1];
    if (!l.path.empty()) {
        std::vector<std::uint8_t> bytes;
        // The path is cleared whether or not this works, so a file is tried once. After a failure
        // the samples stay empty and play() refuses the sound.
        if (readMusicFile(l.path, bytes)) decoder_.decode(bytes, sampleRate_, l.samples);
        l.path.clear();
    }
    return &l;
}

// A music file reads as 0 until its first play() has decoded it. At 48,000 Hz, 72,000 frames give
// 1500 ms.
unsigned MixdownAudioDevice::getLength(Sound sound) const {
    if (sound == NO_SOUND || sound > sounds_.size()) return 0;
    return static_cast<unsigned>(framesOf(sounds_[sound - 1]) * 1000 /
                                 static_cast<std::uint64_t>(sampleRate_));
}

std::uint64_t MixdownAudioDevice::framesAtNow() const {
    const std::uint64_t now = clock_();
    // Multiplying before dividing keeps rates that are no multiple of 1000 exact: 10 ms at 44,100
    // Hz is 441 frames. A clock that stands before the origin counts as 0, since the unsigned
    // difference would wrap.
    return now > origin_ ? (now - origin_) * static_cast<std::uint64_t>(sampleRate_) / 1000 : 0;
}

AudioDevice::Channel MixdownAudioDevice::play(Sound sound, unsigned startMs, double volume, EndNotice onEnd,
                                              bool repeat) {
    mixTo(framesAtNow());
    Loaded* l = decoded(sound);
    if (!l) return NO_CHANNEL;
    const std::uint64_t start =
        static_cast<std::uint64_t>(startMs) * static_cast<std::uint64_t>(sampleRate_) / 1000;
    // This also refuses a sound without samples, and it comes before the music is ended, so a
    // refused track leaves the current one playing.
    if (start >= framesOf(*l)) return NO_CHANNEL;
    if (l->music) {
        // The replaced music still gets its notice, from a later poll(). end() closes the gap, so
        // the index steps back; at 0 it wraps and the loop's increment brings it to 0 again.
        for (std::size_t i = 0; i < plays_.size(); ++i)
            if (plays_[i].music) end(i--);
    } else if (std::count_if(plays_.begin(), plays_.end(), [](const Play& p) { return !p.music; }) >=
               EFFECT_CHANNELS) {
        // Effects that have run out still count here until poll() removes them.
        return NO_CHANNEL;
    }
    const Channel id = nextChannel_++;
    plays_.push_back(Play{id, sound, l->music, repeat, false, volume, start, std::move(onEnd)});
    return id;
}

void MixdownAudioDevice::end(std::size_t index) {
    due_.push_back(std::move(plays_[index].onEnd));
    plays_.erase(plays_.begin() + static_cast<std::ptrdiff_t>(index));
}

void MixdownAudioDevice::stop(Channel channel) {
    mixTo(framesAtNow());
    // Erased without end(), so a stopped channel's notice is dropped, not run.
    plays_.erase(std::remove_if(plays_.begin(), plays_.end(), [&](const Play& p) { return p.id == channel; }),
                 plays_.end());
}

void MixdownAudioDevice::setVolume(Channel channel, double volume) {
    mixTo(framesAtNow());
    if (Play* p = find(channel)) p->volume = volume;
}

MixdownAudioDevice::Play* MixdownAudioDevice::find(Channel channel) {
    for (Play& p : plays_)
        if (p.id == channel) return &p;
    return nullptr;
}

const MixdownAudioDevice::Play* MixdownAudioDevice::find(Channel channel) const {
    for (const Play& p : plays_)
        if (p.id == channel) return &p;
    return nullptr;
}

unsigned MixdownAudioDevice::getPosition(Channel channel) const {
    const Play* p = find(channel);
    if (!p) return 0;
    // The clock may be ahead of the mix: a channel that is not held has sounded on meanwhile.
    const std::uint64_t now = framesAtNow();
    std::uint64_t cursor = p->cursor + (!p->held && now > mixed_ ? now - mixed_ : 0);
    const std::uint64_t length = framesOf(sounds_[p->sound - 1]);
    // The cursor may pass the end before mixPlay() wraps it: with 48,000 frames, 50,400 becomes
    // 2,400, or 50 ms at 48,000 Hz.
    if (p->repeat && length > 0) cursor %= length;
    return static_cast<unsigned>(cursor * 1000 / static_cast<std::uint64_t>(sampleRate_));
}

bool MixdownAudioDevice::isPlaying(Channel channel) const {
    return find(channel) != nullptr;
}

void MixdownAudioDevice::pauseAll() {
    mixTo(framesAtNow());
    for (Play& p : plays_)
        p.held = true;
}

void MixdownAudioDevice::resumeAll() {
    // The paused stretch must be mixed while the channels are still held, or they would sound in
    // it.
    mixTo(framesAtNow());
    for (Play& p : plays_)
        p.held = false;
}

void MixdownAudioDevice::poll() {
    mixTo(framesAtNow());
    for (std::size_t i = 0; i < plays_.size(); ++i) {
        const Play& p = plays_[i];
        if (!p.held && !p.repeat && p.cursor >= framesOf(sounds_[p.sound - 1])) end(i--);
    }
    // A notice may start or stop other channels, so the list is handed over before any runs.
    std::vector<EndNotice> notices;
    // Notices queued while these run land in the emptied due_ and wait for the next poll().
    notices.swap(due_);
    for (EndNotice& n : notices)
        if (n) n();
}

void MixdownAudioDevice::mixPlay(Play& p, float* out, std::uint64_t frames) {
    const Loaded& l = sounds_[p.sound - 1];
    const std::uint64_t length = framesOf(l);
    const auto volume = static_cast<float>(p.volume);
    if (!p.repeat && p.cursor >= length) {
        // Ended and not yet handed over: it keeps time, as a channel does until poll() takes it.
        p.cursor += frames;
        return;
    }
    for (std::uint64_t f = 0; f < frames && length > 0; ++f) {
        if (p.cursor >= length) {
            if (!p.repeat) {
                // Counts the rest of the block as time passed: with 100 frames, a cursor at 90 and
                // a block of 30, it stops at f = 10 and ends at 120.
                p.cursor += frames - f;
                break;
            }
            p.cursor = 0;
        }
        out[f * CHANNELS] += l.samples[p.cursor * CHANNELS] * volume;
        out[f * CHANNELS + 1] += l.samples[p.cursor * CHANNELS + 1] * volume;
        ++p.cursor;
    }
}

void MixdownAudioDevice::mixTo(std::uint64_t frame) {
    if (frame <= mixed_) return;
    const std::uint64_t frames = frame - mixed_;
    const std::size_t at = pending_.size();
    // Starts as silence that each channel adds to. The resize may move the buffer, so its address
    // is taken only afterwards.
    pending_.resize(at + frames * CHANNELS, 0.0f);
    for (Play& p : plays_)
        if (!p.held) mixPlay(p, pending_.data() + at, frames);
    mixed_ = frame;
}

void MixdownAudioDevice::take(std::uint64_t frame, std::vector<float>& out) {
    mixTo(frame);
    // Limiting waits until here and pending_ is then cleared, so each sample passes the limiter
    // once, in order.
    limiter_.process(pending_.data(), pending_.size() / CHANNELS, CHANNELS);
    out.insert(out.end(), pending_.begin(), pending_.end());
    pending_.clear();
}

} // namespace pf
