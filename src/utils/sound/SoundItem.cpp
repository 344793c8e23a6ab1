/*
 * Runs a fixed pool of voices for one sound id: all are built up front, play uses the first idle
 * one, and stop and pause reach only the busy ones.
 */
#include "utils/sound/SoundItem.h"

SoundItem::SoundItem(pf::AudioDevice& device, pf::Tweens& tweens, const SoundRecord& record)
    : loop_(record.info.loop), minTime_(record.info.minTime) {
    sounds_.reserve(record.info.maxCount);
    for (unsigned i = 0; i < record.info.maxCount; ++i)
        sounds_.push_back(std::make_unique<SoundRepr>(device, tweens, record.sound, record.info));
}

// With minTime 200, a request 150 ms after a start is refused even if other voices are free.
SoundRepr* SoundItem::play(bool fading) {
    // A voice with no channel answers minTime, so only a voice that started less than minTime ago refuses.
    for (const auto& s : sounds_)
        if (s->getTime() < minTime_) return nullptr;
    for (const auto& s : sounds_) {
        if (s->isBusy()) continue;
        s->play(fading);
        return s->isBusy() ? s.get() : nullptr;
    }
    return nullptr;
}

void SoundItem::stop(bool fading) {
    for (const auto& s : sounds_)
        if (s->isBusy()) s->stop(fading);
}

void SoundItem::pause() {
    for (const auto& s : sounds_)
        if (s->isBusy()) s->pause();
}

void SoundItem::unpause() {
    for (const auto& s : sounds_)
        if (s->isBusy()) s->unpause();
}

void SoundItem::setVolume(double volume) {
    // Idle voices are included, because play passes no volume when it starts them later.
    for (const auto& s : sounds_)
        s->setVolume(volume);
}
