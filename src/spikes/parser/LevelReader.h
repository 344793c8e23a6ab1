#pragma once
#include "spikes/parser/LevelTemplate.h"

#include <pugixml.hpp>

#include <cstddef>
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

    // Reads the level; throws Fault (caught by ConfigParser, never beyond it) when it is malformed.
    static LevelTemplate read(const pugi::xml_node& level);
    // Sides of the figure a level of this type and form builds.
    static unsigned getSideCount(unsigned type, unsigned form);
};
