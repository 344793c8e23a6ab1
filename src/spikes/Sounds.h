#pragma once
#include "utils/sound/SoundInfo.h"

#include <string>
#include <vector>

// The game's sound ids and how each is registered, in the order they are loaded and registered.
class Sounds {
  public:
    static constexpr const char* CLICK = "click";
    static constexpr const char* NO_CLICK = "noClick";
    static constexpr const char* START_GAME = "startGame";
    static constexpr const char* END_GAME = "endGame";
    static constexpr const char* HIT_SPIKE = "hitSpike";
    // Wall-hit ids are HIT_WALL followed by a step: 0, 5, 10 … 50.
    static constexpr const char* HIT_WALL = "hitWall";
    static constexpr const char* HIT_WALL_EXTRA = "hitWallExtra";
    static constexpr const char* SECOND_CHANCE = "secondChance";
    static constexpr const char* BONUS_HIDE = "bonusHide";
    static constexpr const char* BONUS_SHOW = "bonusShow";
    static constexpr const char* BONUS_COIN_COLLECT = "bonusCoinCollect";
    static constexpr const char* BONUS_DEATH_COLLECT = "bonusDeathCollect";
    static constexpr const char* BONUS_SIZE_DOWN_COLLECT = "bonusSizeDownCollect";
    static constexpr const char* BONUS_SIZE_UP_COLLECT = "bonusSizeUpCollect";
    static constexpr const char* BONUS_SPEED_DOWN_COLLECT = "bonusSpeedDownCollect";
    static constexpr const char* BONUS_SPEED_UP_COLLECT = "bonusSpeedUpCollect";
    static constexpr const char* BONUS_STAR_COLLECT = "bonusStarCollect";
    static constexpr const char* BONUS_TRIPLE_COLLECT = "bonusTripleCollect";
    static constexpr const char* WHEEL_ROTATION = "wheelRotation";
    static constexpr const char* WHEEL_RUBY = "wheelRuby";
    static constexpr const char* INCOME = "income";
    // Music ids are AMBIENT followed by the level id + 1.
    static constexpr const char* AMBIENT = "ambient";

    static constexpr unsigned HIT_WALL_STEP = 5;
    static constexpr unsigned HIT_WALL_MAX = 50;
    static constexpr unsigned MUSIC_PIECES = 7;
    // Every sound file lies in this folder of the resource directory, named after its id.
    static constexpr const char* FOLDER = "sounds/";
    static constexpr const char* EXTENSION = ".mp3";

    // Every id's registration, in loading and registration order; the music pieces come last.
    static const std::vector<SoundInfo>& getSoundInfos();
    // The ids of getSoundInfos(), in the same order.
    static const std::vector<std::string>& getSoundIds();
    // The sound file of `id` relative to the resource directory: "sounds/click.mp3".
    static std::string getFile(const std::string& id);

    // "hitWall" followed by `step`.
    static std::string getHitWall(unsigned step);
    // The sound of a wall hit that brings the score to `score`: the extra sound on multiples of 5,
    // otherwise the wall-hit id of the score's step of 5, at most HIT_WALL_MAX.
    static const std::string& getWallHitSound(unsigned score);
    // The music of level `level` (0 to 6), or an empty id for any other level.
    static const std::string& getAmbient(unsigned level);
};
