#include "platform/audio/MixerAudioDevice.h"

#include "platform/audio/MixLimiter.h"
#include "platform/audio/SoundLength.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <mutex>

#ifdef __EMSCRIPTEN__
#include "platform/web/BrowserFiles.h"
#endif

namespace pf {

namespace {

// A piece whose file the page is still bringing waits silent, then comes in over this long.
constexpr int ARRIVING_MUSIC_FADE_MS = 1500;

// Whether a music file that is not here yet is on its way (only a page brings files later); `hurry`
// asks for it now.
bool musicFileWillCome(const std::string& path, bool hurry) {
#ifdef __EMSCRIPTEN__
    return hurry ? BrowserFiles::isComing(path)
                 : BrowserFiles::isExpected(path) || BrowserFiles::isComing(path);
#else
    (void)path;
    (void)hurry;
    return false;
#endif
}

constexpr int OUTPUT_CHANNELS = 2;
// A handle keeps its slot in the low byte, so the slot is found without a search.
constexpr int SLOT_BITS = 8;
constexpr Uint64 SLOT_MASK = (1u << SLOT_BITS) - 1;
// What the audio thread queues for the music stream, beside effect channel numbers.
constexpr int MUSIC_NOTICE = -1;
constexpr std::size_t NOTICE_RESERVE = 256;

// The mixer calls its end hooks on the audio thread with no user data, so they find the open device here.
// A plain pointer that is never destroyed: it outlives every device, and the hooks are taken off (under
// the mixer's audio lock) before a device goes.
std::atomic<MixerAudioDevice*> g_openDevice{nullptr};

int toMixVolume(double volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0, 1.0) * MIX_MAX_VOLUME));
}

SDL_RWops* readFrom(std::span<const std::uint8_t> bytes) {
    return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
}

bool openMixerOnDriver() {
    // The channels are mixed in floats, which SDL does not clip at full scale: the limiter after the mix
    // brings overlapping sounds back within it before SDL converts to what the sound card takes.
    return Mix_OpenAudio(MixerAudioDevice::FREQUENCY, AUDIO_F32SYS, OUTPUT_CHANNELS,
                         MixerAudioDevice::CHUNK_FRAMES) == 0;
}

// SDL never picks its dummy driver by itself; it is asked for by name once the default one has failed.
bool startDummyDriver(bool audioStarted) {
    if (!audioStarted) {
        SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
        return SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    }
    if (SDL_AudioInit("dummy") == 0) return true;
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

// Starts SDL's audio with the mixer on it. When the default driver fails and the user named no driver, the
// dummy driver is taken so the game runs on (and keeps its timing) without a sound card.
bool openMixer(std::string& driver, std::string& error) {
    SDL_SetHint(SDL_HINT_AUDIO_CATEGORY, "ambient");
    bool started = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!started || !openMixerOnDriver()) {
        error = SDL_GetError();
        const bool named = SDL_getenv("SDL_AUDIODRIVER") != nullptr;
        if (named || !startDummyDriver(started)) {
            if (named && started) SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        if (!openMixerOnDriver()) {
            error += std::string("; dummy driver: ") + SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            return false;
        }
        static bool told = false;
        if (!told)
            std::fprintf(stderr, "brimvex: no sound card (%s); sound goes to SDL's dummy driver\n",
                         error.c_str());
        told = true;
        error.clear();
    }
    const char* name = SDL_GetCurrentAudioDriver();
    driver = name ? name : "";
    return true;
}

} // namespace

MixerAudioDevice::MixerAudioDevice(Clock clock) : clock_(clock ? std::move(clock) : defaultClock()) {}

std::unique_ptr<MixerAudioDevice> MixerAudioDevice::open(Clock clock, std::string& error) {
    if (g_openDevice.load()) {
        error = "the mixer is already open";
        return nullptr;
    }
    std::unique_ptr<MixerAudioDevice> device(new MixerAudioDevice(std::move(clock)));
    if (!device->start(error)) return nullptr;
    return device;
}

bool MixerAudioDevice::start(std::string& error) {
    if (!openMixer(driver_, error)) return false;
    opened_ = true;
    Mix_Init(MIX_INIT_MP3);
    Mix_AllocateChannels(EFFECT_CHANNELS);
    int channels = OUTPUT_CHANNELS;
    Uint16 format = MIX_DEFAULT_FORMAT;
    Mix_QuerySpec(&frequency_, &format, &channels);
    frameBytes_ = static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * channels;
    if (format == AUDIO_F32SYS && channels > 0) {
        limiter_ = std::make_unique<MixLimiter>(frequency_);
        outputChannels_ = channels;
        Mix_SetPostMix(&MixerAudioDevice::postMix, this);
    }
    slots_.resize(EFFECT_CHANNELS + 1);
    for (Slot& s : slots_)
        s.plays.reserve(2);
    incoming_.reserve(NOTICE_RESERVE);
    ready_.reserve(NOTICE_RESERVE);
    {
        std::lock_guard lock(finishedMutex_);
        finished_.reserve(NOTICE_RESERVE);
    }
    g_openDevice.store(this);
    Mix_ChannelFinished(&MixerAudioDevice::channelFinished);
    Mix_HookMusicFinished(&MixerAudioDevice::musicFinished);
    return true;
}

MixerAudioDevice::~MixerAudioDevice() {
    if (!opened_) return;
    Mix_SetPostMix(nullptr, nullptr);
    Mix_ChannelFinished(nullptr);
    Mix_HookMusicFinished(nullptr);
    g_openDevice.store(nullptr);
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (Slot& s : slots_)
        for (Play& p : s.plays)
            if (p.part) Mix_FreeChunk(p.part);
    resident_ = nullptr;
    for (auto& l : sounds_) {
        if (l->chunk) Mix_FreeChunk(l->chunk);
        if (l->music) Mix_FreeMusic(l->music);
    }
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudioDevice::queueFinished(int notice) {
    std::lock_guard lock(finishedMutex_);
    finished_.push_back(notice);
}

void MixerAudioDevice::channelFinished(int channel) {
    if (MixerAudioDevice* device = g_openDevice.load()) device->queueFinished(channel);
}

void MixerAudioDevice::postMix(void* device, Uint8* stream, int bytes) {
    auto* self = static_cast<MixerAudioDevice*>(device);
    const auto frames =
        static_cast<std::size_t>(bytes) / (sizeof(float) * static_cast<std::size_t>(self->outputChannels_));
    self->limiter_->process(reinterpret_cast<float*>(stream), frames, self->outputChannels_);
}

void MixerAudioDevice::musicFinished() {
    if (MixerAudioDevice* device = g_openDevice.load()) device->queueFinished(MUSIC_NOTICE);
}

AudioDevice::Sound MixerAudioDevice::loadEffect(std::span<const std::uint8_t> bytes) {
    // The headers say whether this is a sound at all and how long it plays; the samples are decoded by the
    // first play or, before it, one effect per poll(), so the start-up does not wait for all of them.
    const unsigned lengthMs = SoundLength::ofFile(bytes);
    if (lengthMs == 0) return NO_SOUND;
    auto l = std::make_unique<Loaded>();
    l->bytes.assign(bytes.begin(), bytes.end());
    l->lengthMs = lengthMs;
    l->pendingEffect = true;
    sounds_.push_back(std::move(l));
    return static_cast<Sound>(sounds_.size());
}

bool MixerAudioDevice::decode(Loaded& effect) {
    effect.pendingEffect = false;
    effect.chunk = Mix_LoadWAV_RW(readFrom(effect.bytes), 1);
    std::vector<std::uint8_t>().swap(effect.bytes);
    if (!effect.chunk) return false;
    const Uint64 frames = effect.chunk->alen / static_cast<Uint32>(frameBytes_);
    effect.lengthMs =
        static_cast<unsigned>((frames * 1000 + frequency_ / 2) / static_cast<Uint64>(frequency_));
    return true;
}

std::size_t MixerAudioDevice::undecodedEffects() const {
    return static_cast<std::size_t>(
        std::count_if(sounds_.begin(), sounds_.end(), [](const auto& l) { return l->pendingEffect; }));
}

void MixerAudioDevice::decodeNextPending() {
    for (; nextPending_ < sounds_.size(); ++nextPending_)
        if (sounds_[nextPending_]->pendingEffect) {
            decode(*sounds_[nextPending_++]);
            return;
        }
}

AudioDevice::Sound MixerAudioDevice::loadMusic(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return NO_SOUND;
    auto l = std::make_unique<Loaded>();
    l->bytes.assign(bytes.begin(), bytes.end());
    l->music = Mix_LoadMUS_RW(readFrom(l->bytes), 1);
    if (!l->music) return NO_SOUND;
    const double seconds = Mix_MusicDuration(l->music);
    l->lengthMs =
        seconds > 0 ? static_cast<unsigned>(std::lround(seconds * 1000)) : SoundLength::ofFile(l->bytes);
    sounds_.push_back(std::move(l));
    return static_cast<Sound>(sounds_.size());
}

AudioDevice::Sound MixerAudioDevice::loadMusicFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec) && !musicFileWillCome(path, false)) return NO_SOUND;
    auto l = std::make_unique<Loaded>();
    l->path = path;
    sounds_.push_back(std::move(l));
    return static_cast<Sound>(sounds_.size());
}

bool MixerAudioDevice::makeResident(Loaded& piece) {
    if (piece.music) return true;
    // Halting reports the piece that gives way; freeing it alone would not.
    Mix_HaltMusic();
    releaseResident();
    if (!readMusicFile(piece.path, piece.bytes)) return false;
    piece.music = Mix_LoadMUS_RW(readFrom(piece.bytes), 1);
    if (!piece.music) {
        piece.bytes = {};
        return false;
    }
    const double seconds = Mix_MusicDuration(piece.music);
    piece.lengthMs =
        seconds > 0 ? static_cast<unsigned>(std::lround(seconds * 1000)) : SoundLength::ofFile(piece.bytes);
    resident_ = &piece;
    return true;
}

void MixerAudioDevice::releaseResident() {
    if (!resident_) return;
    // Freeing a piece halts it first, so the mixer no longer reads the bytes that go with it.
    Mix_FreeMusic(resident_->music);
    resident_->music = nullptr;
    resident_->bytes = {};
    resident_ = nullptr;
}

const MixerAudioDevice::Loaded* MixerAudioDevice::loaded(Sound sound) const {
    return sound == NO_SOUND || sound > sounds_.size() ? nullptr : sounds_[sound - 1].get();
}

unsigned MixerAudioDevice::getLength(Sound sound) const {
    const Loaded* l = loaded(sound);
    return l ? l->lengthMs : 0;
}

AudioDevice::Channel MixerAudioDevice::play(Sound sound, unsigned startMs, double volume, EndNotice onEnd,
                                            bool repeat) {
    const Loaded* l = loaded(sound);
    if (!l) return NO_CHANNEL;
    // A piece still waiting for its file gives way to any other, as a playing one would.
    if (!l->path.empty() || l->music) endWaitingMusic(true);
    if (!l->path.empty()) {
        if (!makeResident(*sounds_[sound - 1])) {
            if (!musicFileWillCome(l->path, true)) return NO_CHANNEL;
            return waitForMusic(sound, volume, onEnd, repeat);
        }
        return playMusic(*l, startMs, volume, onEnd, repeat);
    }
    if (l->pendingEffect) decode(*sounds_[sound - 1]);
    if (!l->music && !l->chunk) return NO_CHANNEL;
    return l->music ? playMusic(*l, startMs, volume, onEnd, repeat)
                    : playEffect(*l, startMs, volume, onEnd, repeat);
}

// The play is listed as the music's newest from now on, so it has a position, a volume and can be stopped;
// the mixer knows nothing of it until poll() finds its file here.
AudioDevice::Channel MixerAudioDevice::waitForMusic(Sound sound, double volume, EndNotice& onEnd,
                                                    bool repeat) {
    Mix_HaltMusic();
    releaseResident();
    waiting_ = {record(musicSlot(), nullptr, 0, 0, onEnd), sound, volume, repeat};
    return waiting_.channel;
}

// A waiting play never reaches the mixer, so no end of it is ever reported: it is taken off here, with
// its notice when another piece takes its place.
void MixerAudioDevice::endWaitingMusic(bool withNotice) {
    if (waiting_.channel == NO_CHANNEL) return;
    auto& plays = slots_[musicSlot()].plays;
    if (!plays.empty() && plays.back().id == waiting_.channel) {
        if (withNotice && !plays.back().stopped && plays.back().onEnd)
            ready_.push_back(std::move(plays.back().onEnd));
        plays.pop_back();
    }
    waiting_ = {};
}

void MixerAudioDevice::startArrivedMusic() {
    if (waiting_.channel == NO_CHANNEL) return;
    Loaded& piece = *sounds_[waiting_.sound - 1];
    if (musicFileWillCome(piece.path, true)) return;
    Play* play = find(waiting_.channel);
    const Waiting w = waiting_;
    bool started = play && makeResident(piece);
    if (started) {
        Mix_VolumeMusic(toMixVolume(w.volume));
        started = Mix_FadeInMusicPos(piece.music, w.repeat ? -1 : 1, ARRIVING_MUSIC_FADE_MS, 0) == 0;
    }
    if (!started) {
        endWaitingMusic(true);
        return;
    }
    // It plays from its beginning now.
    play->startMs = 0;
    play->startedAt = play->held ? play->heldAt : clock_();
    play->repeatMs = w.repeat ? piece.lengthMs : 0;
    if (play->held) Mix_PauseMusic();
    waiting_ = {};
}

AudioDevice::Channel MixerAudioDevice::playEffect(const Loaded& sound, unsigned startMs, double volume,
                                                  EndNotice& onEnd, bool repeat) {
    // Channels are chosen here rather than by the mixer so the volume is set before the first sample.
    int slot = 0;
    while (slot < EFFECT_CHANNELS && Mix_Playing(slot))
        ++slot;
    if (slot == EFFECT_CHANNELS) return NO_CHANNEL;
    const Uint64 offset = static_cast<Uint64>(startMs) * frequency_ / 1000 * frameBytes_;
    if (offset >= sound.chunk->alen) return NO_CHANNEL;
    Mix_Chunk* part = nullptr;
    if (offset > 0) {
        part = Mix_QuickLoad_RAW(sound.chunk->abuf + offset, static_cast<Uint32>(sound.chunk->alen - offset));
        if (!part) return NO_CHANNEL;
    }
    // The mixer repeats a whole chunk only; a play that starts inside the effect ends with a notice instead.
    const bool repeats = repeat && !part;
    Mix_Volume(slot, toMixVolume(volume));
    if (Mix_PlayChannel(slot, part ? part : sound.chunk, repeats ? -1 : 0) < 0) {
        if (part) Mix_FreeChunk(part);
        return NO_CHANNEL;
    }
    return record(slot, part, startMs, repeats ? sound.lengthMs : 0, onEnd);
}

AudioDevice::Channel MixerAudioDevice::playMusic(const Loaded& sound, unsigned startMs, double volume,
                                                 EndNotice& onEnd, bool repeat) {
    if (sound.lengthMs > 0 && startMs >= sound.lengthMs) return NO_CHANNEL;
    // Halting first makes the mixer report the piece that gives way, which starting over it would not.
    Mix_HaltMusic();
    Mix_VolumeMusic(toMixVolume(volume));
    // Repeating, the stream starts over from its beginning whatever the start position was.
    if (Mix_FadeInMusicPos(sound.music, repeat ? -1 : 1, 0, startMs / 1000.0) != 0) return NO_CHANNEL;
    return record(musicSlot(), nullptr, startMs, repeat ? sound.lengthMs : 0, onEnd);
}

AudioDevice::Channel MixerAudioDevice::record(int slot, Mix_Chunk* part, unsigned startMs, unsigned repeatMs,
                                              EndNotice& onEnd) {
    const Channel id = (nextSerial_++ << SLOT_BITS) | static_cast<Channel>(slot);
    Play p;
    p.id = id;
    p.part = part;
    p.startMs = startMs;
    p.repeatMs = repeatMs;
    p.startedAt = clock_();
    p.onEnd = std::move(onEnd);
    slots_[slot].plays.push_back(std::move(p));
    return id;
}

const MixerAudioDevice::Play* MixerAudioDevice::find(Channel channel) const {
    const std::size_t slot = channel & SLOT_MASK;
    if (channel == NO_CHANNEL || slot >= slots_.size()) return nullptr;
    for (const Play& p : slots_[slot].plays)
        if (p.id == channel && !p.stopped) return &p;
    return nullptr;
}

MixerAudioDevice::Play* MixerAudioDevice::find(Channel channel) {
    return const_cast<Play*>(static_cast<const MixerAudioDevice*>(this)->find(channel));
}

bool MixerAudioDevice::isNewest(const Play& play) const {
    const auto& plays = slots_[play.id & SLOT_MASK].plays;
    return !plays.empty() && plays.back().id == play.id;
}

void MixerAudioDevice::stop(Channel channel) {
    Play* p = find(channel);
    if (!p) return;
    p->stopped = true;
    p->onEnd = nullptr;
    if (channel == waiting_.channel) {
        endWaitingMusic(false);
        return;
    }
    // An older play has already ended on the mixer; only the newest may still sound. Halting a channel
    // that has just ended by itself reports nothing more, so each play gets exactly one report.
    if (!isNewest(*p)) return;
    const int slot = static_cast<int>(channel & SLOT_MASK);
    if (slot == musicSlot()) {
        Mix_HaltMusic();
        releaseResident();
    } else {
        Mix_HaltChannel(slot);
    }
}

void MixerAudioDevice::setVolume(Channel channel, double volume) {
    const Play* p = find(channel);
    if (!p || !isNewest(*p)) return;
    if (channel == waiting_.channel) {
        waiting_.volume = volume;
        return;
    }
    const int slot = static_cast<int>(channel & SLOT_MASK);
    if (slot == musicSlot())
        Mix_VolumeMusic(toMixVolume(volume));
    else
        Mix_Volume(slot, toMixVolume(volume));
}

unsigned MixerAudioDevice::getPosition(Channel channel) const {
    const Play* p = find(channel);
    if (!p) return 0;
    const std::uint64_t at = p->held ? p->heldAt : clock_();
    const unsigned position = p->startMs + static_cast<unsigned>(at > p->startedAt ? at - p->startedAt : 0);
    return p->repeatMs > 0 ? position % p->repeatMs : position;
}

bool MixerAudioDevice::isPlaying(Channel channel) const {
    return find(channel) != nullptr;
}

void MixerAudioDevice::pauseAll() {
    // The mixer marks a paused channel with the tick count, so a pause in SDL's first millisecond would
    // mark nothing and the channels would play on.
    while (SDL_GetTicks64() == 0)
        SDL_Delay(1);
    Mix_Pause(-1);
    Mix_PauseMusic();
    const std::uint64_t t = clock_();
    for (Slot& s : slots_)
        for (Play& p : s.plays)
            if (!p.held) {
                p.held = true;
                p.heldAt = t;
            }
}

void MixerAudioDevice::resumeAll() {
    Mix_Resume(-1);
    Mix_ResumeMusic();
    const std::uint64_t t = clock_();
    for (Slot& s : slots_)
        for (Play& p : s.plays)
            if (p.held) {
                p.held = false;
                p.startedAt += t - p.heldAt;
            }
}

void MixerAudioDevice::endOldest(int slot) {
    auto& plays = slots_[slot].plays;
    if (plays.empty()) return;
    Play& p = plays.front();
    if (p.part) Mix_FreeChunk(p.part);
    if (!p.stopped && p.onEnd) ready_.push_back(std::move(p.onEnd));
    plays.erase(plays.begin());
}

void MixerAudioDevice::poll() {
    decodeNextPending();
    startArrivedMusic();
    {
        std::lock_guard lock(finishedMutex_);
        incoming_.swap(finished_);
    }
    for (int n : incoming_) {
        const int slot = n == MUSIC_NOTICE ? musicSlot() : n;
        if (slot >= 0 && slot < static_cast<int>(slots_.size())) endOldest(slot);
    }
    incoming_.clear();
    // A notice may start or stop channels (and so queue more notices), so it runs after the bookkeeping.
    std::vector<EndNotice> notices;
    notices.swap(ready_);
    for (EndNotice& n : notices)
        if (n) n();
    if (ready_.empty()) {
        notices.clear();
        ready_.swap(notices);
    }
}

} // namespace pf
