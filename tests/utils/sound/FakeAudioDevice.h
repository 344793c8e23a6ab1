/*
 * Stands in for a real audio device by keeping its whole state in plain containers that tests read
 * and change directly. Loading appends to two parallel vectors, and a sound's number is its index
 * plus one. Playing adds an entry to live under a fresh channel number. Channels that are over are
 * gathered in ended by play, finish and poll, and poll then removes them and runs their notices;
 * stop removes a channel at once and drops its notice.
 */
#pragma once
#include "platform/audio/AudioDevice.h"

#include <map>
#include <string>
#include <vector>

// An audio device for tests: it records every call, keeps time on a clock the test moves by hand, ends a
// channel when its sound's length has passed (or when the test says so) and hands the ends over in poll().
// A play asked to repeat never ends by itself, as on the mixer.
// Bytes spelling "bad" do not decode.
class FakeAudioDevice : public pf::AudioDevice {
  public:
    struct Call {
        std::string what; // "play", "stop", "volume"
        Channel channel = NO_CHANNEL;
        Sound sound = NO_SOUND;
        unsigned startMs = 0;
        double volume = 0;
        bool repeat = false;
    };
    struct Live {
        Sound sound = NO_SOUND;
        unsigned startMs = 0;
        // The clock value at the start, later moved forward by the length of each pause.
        std::uint64_t startedAt = 0;
        double volume = 0;
        EndNotice onEnd;
        bool repeat = false;
    };

    static constexpr unsigned DEFAULT_LENGTH = 1000;

    std::uint64_t now = 0;
    int channelLimit = EFFECT_CHANNELS;
    std::vector<Call> calls;
    std::map<Channel, Live> live;
    std::vector<unsigned> lengths; // by sound - 1
    std::vector<bool> isMusic;
    // May name a channel twice, or one that was stopped meanwhile; poll() skips those.
    std::vector<Channel> ended;

    Sound loadEffect(std::span<const std::uint8_t> bytes) override { return load(bytes, false); }
    Sound loadMusic(std::span<const std::uint8_t> bytes) override { return load(bytes, true); }
    unsigned getLength(Sound sound) const override {
        return sound == NO_SOUND || sound > lengths.size() ? 0 : lengths[sound - 1];
    }

    Channel play(Sound sound, unsigned startMs, double volume, EndNotice onEnd, bool repeat) override {
        // A start at or past the end is refused: a 1000 ms sound cannot start at 1000.
        if (sound == NO_SOUND || sound > lengths.size() || startMs >= getLength(sound)) return NO_CHANNEL;
        // New music ends the piece that is playing, whose channel stays in live until the next
        // poll(). Only effects count against channelLimit.
        if (isMusic[sound - 1]) {
            for (auto& [ch, l] : live)
                if (isMusic[l.sound - 1]) ended.push_back(ch);
        } else if (effectCount() >= channelLimit) {
            return NO_CHANNEL;
        }
        const Channel ch = next_++;
        live[ch] = Live{sound, startMs, now, volume, std::move(onEnd), repeat};
        calls.push_back(Call{"play", ch, sound, startMs, volume, repeat});
        return ch;
    }
    void stop(Channel channel) override {
        if (live.erase(channel) == 0) return;
        calls.push_back(Call{"stop", channel, NO_SOUND, 0, 0});
    }
    void setVolume(Channel channel, double volume) override {
        auto it = live.find(channel);
        if (it == live.end()) return;
        it->second.volume = volume;
        calls.push_back(Call{"volume", channel, it->second.sound, 0, volume});
    }
    unsigned getPosition(Channel channel) const override {
        auto it = live.find(channel);
        if (it == live.end()) return 0;
        const std::uint64_t at = paused_ ? pausedAt_ : now;
        // Started at 300 ms when the clock read 0, a sound is at 1000 when it reads 700. A
        // repeating sound wraps: 2300 in a 1000 ms piece is 300.
        const unsigned position = it->second.startMs + static_cast<unsigned>(at - it->second.startedAt);
        return it->second.repeat ? position % getLength(it->second.sound) : position;
    }
    bool isPlaying(Channel channel) const override { return live.count(channel) != 0; }
    void pauseAll() override {
        paused_ = true;
        pausedAt_ = now;
    }
    void resumeAll() override {
        // Leaves the pause out of the position: started at 0, paused at 100 and resumed at 400, a
        // sound gets 300 as its start and is still at 100.
        for (auto& [ch, l] : live)
            l.startedAt += now - pausedAt_;
        paused_ = false;
    }
    void poll() override {
        for (auto& [ch, l] : live)
            if (!paused_ && !l.repeat && getPosition(ch) >= getLength(l.sound)) ended.push_back(ch);
        // Notices run only after the channels are erased and ended is cleared, because a notice
        // may call play() or stop(), which change these containers. An end queued by a notice
        // waits for the next poll().
        std::vector<EndNotice> notices;
        for (Channel ch : ended) {
            auto it = live.find(ch);
            if (it == live.end()) continue;
            notices.push_back(std::move(it->second.onEnd));
            live.erase(it);
        }
        ended.clear();
        for (auto& n : notices)
            if (n) n();
    }
    bool isSilent() const override { return true; }

    // Ends the channel as if its sound had run out; the notice comes with the next poll().
    void finish(Channel channel) { ended.push_back(channel); }
    double volumeOf(Channel channel) const {
        auto it = live.find(channel);
        // Tells a channel that is gone (-1) from one that plays silently (0).
        return it == live.end() ? -1 : it->second.volume;
    }
    std::vector<Call> callsOf(const std::string& what) const {
        std::vector<Call> out;
        for (const Call& c : calls)
            if (c.what == what) out.push_back(c);
        return out;
    }
    int effectCount() const {
        int n = 0;
        for (const auto& [ch, l] : live)
            n += isMusic[l.sound - 1] ? 0 : 1;
        return n;
    }

  private:
    Sound load(std::span<const std::uint8_t> bytes, bool music) {
        if (std::string(bytes.begin(), bytes.end()) == "bad") return NO_SOUND;
        lengths.push_back(DEFAULT_LENGTH);
        isMusic.push_back(music);
        return static_cast<Sound>(lengths.size());
    }

    // Only grows, so an old channel number never reaches a later sound.
    Channel next_ = 1;
    bool paused_ = false;
    std::uint64_t pausedAt_ = 0;
};
