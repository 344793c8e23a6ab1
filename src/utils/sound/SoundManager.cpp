/*
 * Keeps the registered sounds in two tables, effects and music, and passes each call by id to the
 * item that owns the voices. Registration asks a lookup for bytes or a file name, lets the device
 * load the sound and stores an item at its group's volume. Playing goes through the item to a
 * voice, which takes a channel of the device; polling the device brings back the end notices that
 * free a voice or restart a loop. Playing and unpausing therefore first check that the poll is
 * still scheduled.
 */
#include "utils/sound/SoundManager.h"

#include "platform/display/ThreadOverride.h"

#include <algorithm>
#include <cstdio>

namespace {

// Never destroyed: the process simply ends, and the tween scheduler the manager ticks on may already be
// gone by the time static objects are torn down.
std::unique_ptr<SoundManager>& instanceSlot() {
    static auto* slot = new std::unique_ptr<SoundManager>();
    return *slot;
}

void warnSilent(const std::string& id, const char* why) {
    std::fprintf(stderr, "brimvex: sound \"%s\" %s; it stays silent\n", id.c_str(), why);
}

} // namespace

// A thread's own manager wins over the shared one. The shared one is made only when the slot is
// empty, so a manager put in beforehand with setInstance keeps this from opening an audio device.
SoundManager& SoundManager::getInstance() {
    if (SoundManager* own = pf::ThreadOverride<SoundManager>::get()) return *own;
    auto& slot = instanceSlot();
    if (!slot) slot = std::make_unique<SoundManager>(pf::AudioDevice::open());
    return *slot;
}

// The manager held before is destroyed here, so references taken earlier from getInstance no
// longer hold. A null manager empties the slot, and the next getInstance makes a new one.
void SoundManager::setInstance(std::unique_ptr<SoundManager> manager) {
    instanceSlot() = std::move(manager);
}

SoundManager::SoundManager(std::unique_ptr<pf::AudioDevice> device, pf::Tweens& tweens)
    : device_(std::move(device)), tweens_(tweens) {
    keepPolling();
}

SoundManager::~SoundManager() {
    // The scheduled call captures this manager, so it is removed first. The voices then stop their
    // channels while device_ still exists.
    if (poller_ != 0) tweens_.remove(poller_);
    sounds_.clear();
    music_.clear();
}

void SoundManager::keepPolling() {
    // A call with no delay that repeats until cancelled runs once in every pass of the scheduler: once a
    // frame. Someone purging the scheduler takes it along, so it is put back whenever something plays.
    if (poller_ != 0 && tweens_.contains(poller_)) return;
    poller_ = tweens_.delayedCall([this] { device_->poll(); }, 0, 0);
}

void SoundManager::poll() {
    device_->poll();
}

void SoundManager::addSounds(const SoundLookup& loaded, const std::vector<SoundInfo>& infos) {
    // With an empty file lookup, music is loaded from the bytes of `loaded` as well.
    addSounds(loaded, MusicFileLookup{}, infos);
}

void SoundManager::addSounds(const SoundLookup& effects, const MusicFileLookup& musicFiles,
                             const std::vector<SoundInfo>& infos) {
    for (const SoundInfo& info : infos) {
        // Checked before loading, so a registered id is not loaded a second time. An id that
        // failed earlier is tried again.
        if (isRegistered(info.id)) continue;
        pf::AudioDevice::Sound sound = pf::AudioDevice::NO_SOUND;
        if (info.music && musicFiles) {
            const std::string file = musicFiles(info.id);
            if (!file.empty()) sound = device_->loadMusicFile(file);
            // Covers both a missing file name and a file the device refuses. There is no falling
            // back to bytes, even if `effects` knows the id.
            if (sound == pf::AudioDevice::NO_SOUND) {
                warnSilent(info.id, "was not loaded");
                continue;
            }
        } else {
            const SoundData bytes = effects ? effects(info.id) : SoundData{};
            if (bytes.empty()) {
                warnSilent(info.id, "was not loaded");
                continue;
            }
            sound = info.music ? device_->loadMusic(bytes) : device_->loadEffect(bytes);
            if (sound == pf::AudioDevice::NO_SOUND) {
                warnSilent(info.id, "does not decode");
                continue;
            }
        }
        addSound(SoundRecord{info, sound});
    }
    for (auto& [id, item] : sounds_)
        item->setVolume(soundVolume_);
    for (auto& [id, item] : music_)
        item->setVolume(musicVolume_);
}

void SoundManager::addSounds(const SoundFiles& loaded, const std::vector<SoundInfo>& infos) {
    addSounds(
        [&loaded](const std::string& id) {
            const auto it = loaded.find(id);
            // The span views the vector inside `loaded` and copies nothing, so the map must stay
            // unchanged while the sounds are registered.
            return it == loaded.end() ? SoundData{} : SoundData(it->second);
        },
        infos);
}

void SoundManager::addSound(const SoundRecord& record) {
    // Ids are unique across both groups: one registered as an effect cannot be added as music
    // later.
    if (record.sound == pf::AudioDevice::NO_SOUND || isRegistered(record.info.id)) return;
    auto item = std::make_unique<SoundItem>(*device_, tweens_, record);
    // Voices are made with volume 0, so a new item needs its group's level before it can be heard.
    item->setVolume(record.info.music ? musicVolume_ : soundVolume_);
    (record.info.music ? music_ : sounds_).emplace(record.info.id, std::move(item));
}

SoundItem* SoundManager::find(const Items& items, std::string_view id) {
    // The std::less<> in Items compares a string_view with the keys directly, so a lookup builds
    // no string.
    const auto it = items.find(id);
    return it == items.end() ? nullptr : it->second.get();
}

const SoundItem* SoundManager::getSound(std::string_view id) const {
    return find(sounds_, id);
}

const SoundItem* SoundManager::getMusic(std::string_view id) const {
    return find(music_, id);
}

SoundRepr* SoundManager::playSound(std::string_view id) {
    SoundItem* item = find(sounds_, id);
    if (!item) return nullptr;
    keepPolling();
    return item->play();
}

void SoundManager::stopSound(std::string_view id) {
    if (SoundItem* item = find(sounds_, id)) item->stop();
}

void SoundManager::stopSounds() {
    for (auto& [id, item] : sounds_)
        item->stop();
}

SoundRepr* SoundManager::fadeInSound(std::string_view id) {
    SoundItem* item = find(sounds_, id);
    if (!item) return nullptr;
    keepPolling();
    return item->play(true);
}

void SoundManager::fadeOutSound(std::string_view id) {
    // Each step lowers a voice by 0.025 every 0.1 seconds: from volume 0.5 that is 20 steps, about
    // two seconds, and then the voice frees itself.
    if (SoundItem* item = find(sounds_, id)) item->stop(true);
}

void SoundManager::playMusic(std::string_view id) {
    SoundItem* item = find(music_, id);
    if (!item) return;
    keepPolling();
    // The stops come before the play, or the new piece would be silenced with the others. They
    // include the requested piece itself if it is already running.
    if (item->isLoop())
        for (auto& [other, piece] : music_)
            if (piece->isLoop()) piece->stop();
    item->play();
}

void SoundManager::stopMusic() {
    for (auto& [id, item] : music_)
        item->stop();
}

void SoundManager::pause() {
    for (auto& [id, item] : music_)
        item->pause();
    for (auto& [id, item] : sounds_)
        item->pause();
}

void SoundManager::unpause() {
    // Voices that come back take new channels, whose ends must be noticed even if the scheduler
    // was purged during the pause.
    keepPolling();
    for (auto& [id, item] : music_)
        item->unpause();
    for (auto& [id, item] : sounds_)
        item->unpause();
}

void SoundManager::refreshVolume(double soundVolume, double musicVolume) {
    setSoundVolume(soundVolume);
    setMusicVolume(musicVolume);
}

void SoundManager::setSoundVolume(double volume) {
    // Stored as well as applied, so sounds registered later get this level too. A volume of 1.5 is
    // kept as 1, and -0.2 as 0.
    soundVolume_ = std::clamp(volume, 0.0, 1.0);
    for (auto& [id, item] : sounds_)
        item->setVolume(soundVolume_);
}

void SoundManager::setMusicVolume(double volume) {
    musicVolume_ = std::clamp(volume, 0.0, 1.0);
    for (auto& [id, item] : music_)
        item->setVolume(musicVolume_);
}
