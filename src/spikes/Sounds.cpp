/*
 * Builds the table of sound registrations once, on first use, and derives the id list from it so
 * that both keep the same order. The lookups by score and level return references to strings in
 * function-local statics, so callers get no temporaries. Wall-hit and music ids are generated from
 * the header's constants, both in the table and in the lookups, which must keep using the same
 * loops to agree.
 */
#include "spikes/Sounds.h"

#include <algorithm>

namespace {

constexpr unsigned MANY_VOICES = 5;
constexpr unsigned BONUS_VOICES = 3;
constexpr unsigned PAIR_VOICES = 2;
constexpr unsigned NO_MIN_TIME = 0;

// Without a third argument, the minimum time stays at SoundInfo's own default; the wall hits pass
// 0 instead.
SoundInfo effect(const std::string& id, unsigned voices, unsigned minTime = SoundInfo{}.minTime) {
    SoundInfo info;
    info.id = id;
    info.maxCount = voices;
    info.minTime = minTime;
    return info;
}

std::vector<SoundInfo> buildTable() {
    std::vector<SoundInfo> t = {
        effect(Sounds::CLICK, MANY_VOICES),      effect(Sounds::NO_CLICK, MANY_VOICES),
        effect(Sounds::START_GAME, PAIR_VOICES), effect(Sounds::END_GAME, PAIR_VOICES),
        effect(Sounds::HIT_SPIKE, PAIR_VOICES),
    };
    // The upper bound is included: steps 0 to 50 give eleven ids.
    for (unsigned step = 0; step <= Sounds::HIT_WALL_MAX; step += Sounds::HIT_WALL_STEP)
        t.push_back(effect(Sounds::getHitWall(step), MANY_VOICES, NO_MIN_TIME));
    t.push_back(effect(Sounds::HIT_WALL_EXTRA, MANY_VOICES, NO_MIN_TIME));
    t.push_back(effect(Sounds::SECOND_CHANCE, 1));
    for (const char* id :
         {Sounds::BONUS_HIDE, Sounds::BONUS_SHOW, Sounds::BONUS_COIN_COLLECT, Sounds::BONUS_DEATH_COLLECT,
          Sounds::BONUS_SIZE_DOWN_COLLECT, Sounds::BONUS_SIZE_UP_COLLECT, Sounds::BONUS_SPEED_DOWN_COLLECT,
          Sounds::BONUS_SPEED_UP_COLLECT, Sounds::BONUS_STAR_COLLECT, Sounds::BONUS_TRIPLE_COLLECT})
        t.push_back(effect(id, BONUS_VOICES));
    t.push_back(effect(Sounds::WHEEL_ROTATION, PAIR_VOICES));
    t.push_back(effect(Sounds::WHEEL_RUBY, PAIR_VOICES));
    t.push_back(effect(Sounds::INCOME, 1));
    // Levels 0 to 6 register ambient1 to ambient7, each looping with a single voice.
    for (unsigned level = 0; level < Sounds::MUSIC_PIECES; ++level) {
        SoundInfo music = effect(Sounds::getAmbient(level), 1);
        music.music = true;
        music.loop = true;
        t.push_back(music);
    }
    return t;
}

std::vector<std::string> buildAmbients() {
    std::vector<std::string> ids;
    for (unsigned level = 0; level < Sounds::MUSIC_PIECES; ++level)
        ids.push_back(std::string(Sounds::AMBIENT) + std::to_string(level + 1));
    return ids;
}

} // namespace

const std::vector<SoundInfo>& Sounds::getSoundInfos() {
    static const std::vector<SoundInfo> table = buildTable();
    return table;
}

const std::vector<std::string>& Sounds::getSoundIds() {
    static const std::vector<std::string> ids = [] {
        std::vector<std::string> v;
        for (const SoundInfo& info : getSoundInfos())
            v.push_back(info.id);
        return v;
    }();
    return ids;
}

std::string Sounds::getFile(const std::string& id) {
    return FOLDER + id + EXTENSION;
}

std::string Sounds::getHitWall(unsigned step) {
    return HIT_WALL + std::to_string(step);
}

const std::string& Sounds::getWallHitSound(unsigned score) {
    static const std::string extra = HIT_WALL_EXTRA;
    static const std::vector<std::string> steps = [] {
        std::vector<std::string> v;
        for (unsigned step = 0; step <= HIT_WALL_MAX; step += HIT_WALL_STEP)
            v.push_back(getHitWall(step));
        return v;
    }();
    // Zero is a multiple of 5 too, so a score of 0 also gets the extra sound.
    if (score % HIT_WALL_STEP == 0) return extra;
    // Integer division rounds down to the step: 7 gives 5 and entry 1, hitWall5. 63 gives 60,
    // capped to 50 and entry 10, the last one, so the index stays inside the list.
    const unsigned step = std::min(score / HIT_WALL_STEP * HIT_WALL_STEP, HIT_WALL_MAX);
    return steps[step / HIT_WALL_STEP];
}

const std::string& Sounds::getAmbient(unsigned level) {
    static const std::vector<std::string> ids = buildAmbients();
    // A static empty string, so that a level out of range still gets a valid reference.
    static const std::string none;
    return level < ids.size() ? ids[level] : none;
}
