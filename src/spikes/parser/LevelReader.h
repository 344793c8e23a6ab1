#pragma once
#include "spikes/parser/LevelTemplate.h"

#include <pugixml.hpp>

#include <cstddef>
#include <functional>
#include <string>

// Turns one level element of the configuration into a LevelTemplate, refusing what the game could not
// play: an unknown figure, a schedule without its lists, a scripted spike off the figure.
class LevelReader {
  public:
    // Why a level was refused, and where: offset is the byte offset of the element at fault.
    struct Fault {
        std::ptrdiff_t offset = 0;
        std::string message;
    };

    // Figure kinds of the level's `type`.
    static constexpr unsigned TYPE_POLYGON = 0;
    static constexpr unsigned TYPE_STAR = 1;
    static constexpr unsigned TYPE_CUSTOM = 2;
    // Fewest corners of a polygon or points of a star, and the highest built-in outline number.
    static constexpr unsigned MIN_FORM = 3;
    static constexpr unsigned MAX_CUSTOM_FORM = 9;
    // Bonus kinds run from 0 (coin) to 11 (skull).
    static constexpr unsigned MAX_BONUS_TYPE = 11;

    // What a real level can use. Beyond these a number is a typing error, and some would cost the game
    // gigabytes or a hang (a figure of a million corners, four billion spikes to place).
    static constexpr unsigned MAX_CORNERS = 64;
    static constexpr unsigned MAX_STAR_POINTS = 16; // four sides a point: 64 sides
    static constexpr unsigned MAX_ID = 999'999;
    static constexpr unsigned MAX_MODE = 255;
    static constexpr unsigned MAX_SCORE = 1'000'000;
    static constexpr unsigned MAX_COST = 1'000'000'000;
    // A ball of size 3 (258 points across) still fits the roundest hole of any figure; at speed 5 it moves
    // 32 points a frame, less than the smallest ball is wide, so it cannot pass a wall between two frames.
    static constexpr double MAX_BALL_SIZE = 3;
    static constexpr double MAX_BALL_SPEED = 5;
    static constexpr double MAX_SPEED_MOD = 1;
    static constexpr int MAX_DIRECTION = 360;
    static constexpr double MAX_SPIKE_SIZE = 10;
    // No side is longer than the figure's circle is wide (710 points): room for 32 of the smallest spikes.
    static constexpr unsigned MAX_SPIKES_PER_SIDE = 32;
    static constexpr int MAX_SIDE_POSITION = 710;
    // Scripted bonuses stand within the stage around the figure's centre.
    static constexpr int MAX_BONUS_OFFSET = 512;
    static constexpr unsigned MAX_LIFE = 1000;
    static constexpr unsigned MAX_DELAY = 1000;
    static constexpr unsigned MAX_BONUSES_AT_ONCE = 16;
    static constexpr double MAX_WEIGHT = 1'000'000;
    // The most items of any list: a level's balls and backgrounds become tiles of the level drawer.
    static constexpr std::size_t MAX_LIST_ITEMS = 64;

    // Whether the game has a picture for a ball skin or a background id; unset means it is not asked
    // (a headless run draws nothing).
    struct Pictures {
        std::function<bool(unsigned id)> ball, theme;
    };

    // Reads the level; throws Fault (caught by ConfigParser, never beyond it) when it is malformed, or
    // names a ball or background that `pictures` does not have.
    static LevelTemplate read(const pugi::xml_node& level, const Pictures& pictures = {});
    // Sides of the figure a level of this type and form builds.
    static unsigned getSideCount(unsigned type, unsigned form);
};
