/*
 * Builds the list of sounds as recipes: each entry pairs an id and a peak level with a function,
 * and nothing is rendered until that function is called. The program's main calls them from
 * several threads, after this list has been returned, so the closures must own what they use. The
 * id also names the output file and is what --only matches.
 */
#include "SoundCatalogue.h"

#include "EffectSounds.h"
#include "Moods.h"
#include "MusicPiece.h"

namespace {

// Frequent, small sounds sit lower than the events the player must notice.
constexpr float QUIET_DB = -9;
constexpr float SOFT_DB = -6;
constexpr float NORMAL_DB = -4;
constexpr float LOUD_DB = -2.5f;
// Music leaves room for the effects over it; the game plays it at half volume besides.
constexpr float MUSIC_DB = -4.5f;

constexpr int HIT_WALL_SCORE_STEP = 5;

} // namespace

std::vector<SoundEntry> SoundCatalogue::all() {
    std::vector<SoundEntry> list = {
        {"click", false, SOFT_DB, EffectSounds::click},
        {"noClick", false, NORMAL_DB, EffectSounds::noClick},
        {"startGame", false, NORMAL_DB, EffectSounds::startGame},
        {"endGame", false, NORMAL_DB, EffectSounds::endGame},
        {"hitSpike", false, LOUD_DB, EffectSounds::hitSpike},
    };
    // Ids carry the score rather than the step: steps 0, 1 and 2 give hitWall0, hitWall5 and
    // hitWall10. The step is captured by value because the closure outlives the loop.
    for (int step = 0; step < EffectSounds::HIT_WALL_STEPS; ++step)
        list.push_back({"hitWall" + std::to_string(step * HIT_WALL_SCORE_STEP), false, NORMAL_DB,
                        [step] { return EffectSounds::hitWall(step); }});
    const std::vector<SoundEntry> rest = {
        {"hitWallExtra", false, NORMAL_DB, EffectSounds::hitWallExtra},
        {"secondChance", false, SOFT_DB, EffectSounds::secondChance},
        {"bonusHide", false, QUIET_DB, EffectSounds::bonusHide},
        {"bonusShow", false, QUIET_DB, EffectSounds::bonusShow},
        {"bonusCoinCollect", false, NORMAL_DB, EffectSounds::bonusCoinCollect},
        {"bonusDeathCollect", false, LOUD_DB, EffectSounds::bonusDeathCollect},
        {"bonusSizeDownCollect", false, NORMAL_DB, EffectSounds::bonusSizeDownCollect},
        {"bonusSizeUpCollect", false, NORMAL_DB, EffectSounds::bonusSizeUpCollect},
        {"bonusSpeedDownCollect", false, NORMAL_DB, EffectSounds::bonusSpeedDownCollect},
        {"bonusSpeedUpCollect", false, NORMAL_DB, EffectSounds::bonusSpeedUpCollect},
        {"bonusStarCollect", false, NORMAL_DB, EffectSounds::bonusStarCollect},
        {"bonusTripleCollect", false, NORMAL_DB, EffectSounds::bonusTripleCollect},
        {"wheelRotation", false, SOFT_DB, EffectSounds::wheelRotation},
        {"wheelRuby", false, NORMAL_DB, EffectSounds::wheelRuby},
        {"income", false, SOFT_DB, EffectSounds::income},
    };
    list.insert(list.end(), rest.begin(), rest.end());
    const std::vector<Mood> moods = Moods::all();
    for (std::size_t i = 0; i < moods.size(); ++i) {
        // MusicPiece keeps only a reference to its mood, and the moods vector is gone once this
        // function returns. The copy held by the closure keeps the mood alive through render.
        const Mood mood = moods[i];
        list.push_back({"ambient" + std::to_string(i + 1), true, MUSIC_DB,
                        [mood] { return MusicPiece(mood).render(); }});
    }
    return list;
}
