#pragma once
#include "platform/audio/AudioDevice.h"
#include "platform/display/Tweens.h"
#include "utils/sound/SoundInfo.h"
#include "utils/sound/SoundItem.h"
#include "utils/sound/SoundRecord.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// Plays the game's effects and music by sound id. Each id has a fixed number of voices and a minimum time
// between starts; music is a group of its own with its own volume and at most one looping piece at a time.
// An id that was never registered plays nothing. Without an audio output every rule still runs on a silent
// device, so nothing the game waits for depends on hearing it.
class SoundManager {
  public:
    using SoundData = std::span<const std::uint8_t>;
    // The bytes the asset loader keeps under an id; empty when it has none.
    using SoundLookup = std::function<SoundData(const std::string& id)>;
    // The file a music id is kept in; empty when it has none.
    using MusicFileLookup = std::function<std::string(const std::string& id)>;
    // Bytes by id, as the asset loader keeps its sounds.
    using SoundFiles = std::map<std::string, std::vector<std::uint8_t>>;
    using Items = std::map<std::string, std::unique_ptr<SoundItem>, std::less<>>;

    // The single manager, on the best audio device the machine has (opened on first use); this thread's
    // own while a pf::ThreadOverride<SoundManager> scope lasts.
    static SoundManager& getInstance();
    // Puts `manager` in place of the single one (headless runs pick their device; tests start clean).
    static void setInstance(std::unique_ptr<SoundManager> manager);

    // Fade tickers and the once-a-frame hand-over of channel ends run on `tweens`, which outlives the
    // manager.
    explicit SoundManager(std::unique_ptr<pf::AudioDevice> device, pf::Tweens& tweens = pf::Tweens::main());
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // Registers `infos` in order with the bytes `loaded` gives for each id, decoding them on the device. An
    // id without bytes, or whose bytes do not decode, stays silent with one warning. Then applies the
    // volumes.
    void addSounds(const SoundLookup& loaded, const std::vector<SoundInfo>& infos);
    // The same, except that each music piece is registered by its file, which the device reads only when
    // the piece plays: of all the music only the piece that sounds is held in memory.
    void addSounds(const SoundLookup& effects, const MusicFileLookup& musicFiles,
                   const std::vector<SoundInfo>& infos);
    void addSounds(const SoundFiles& loaded, const std::vector<SoundInfo>& infos);
    // Registers one id; an id already registered keeps its first registration.
    void addSound(const SoundRecord& record);

    SoundRepr* playSound(std::string_view id);
    void stopSound(std::string_view id);
    void stopSounds();
    SoundRepr* fadeInSound(std::string_view id);
    void fadeOutSound(std::string_view id);
    // A looping piece first stops every looping piece; a piece that does not loop just plays.
    void playMusic(std::string_view id);
    void stopMusic();
    // Music first, then effects.
    void pause();
    void unpause();

    void refreshVolume(double soundVolume, double musicVolume);
    void setSoundVolume(double volume);
    void setMusicVolume(double volume);
    double getSoundVolume() const { return soundVolume_; }
    double getMusicVolume() const { return musicVolume_; }

    const SoundItem* getSound(std::string_view id) const;
    const SoundItem* getMusic(std::string_view id) const;
    bool isRegistered(std::string_view id) const { return getSound(id) || getMusic(id); }

    // Hands over the device's channel ends. The manager does it once per frame by itself, on its tween
    // scheduler; calling it more often does no harm.
    void poll();
    pf::AudioDevice& getDevice() { return *device_; }

  private:
    static SoundItem* find(const Items& items, std::string_view id);
    void keepPolling();

    std::unique_ptr<pf::AudioDevice> device_;
    pf::Tweens& tweens_;
    pf::Tweens::Id poller_ = 0;
    double soundVolume_ = 0;
    double musicVolume_ = 0;
    // Declared after the device: voices let go of their channels before the device closes.
    Items sounds_;
    Items music_;
};
