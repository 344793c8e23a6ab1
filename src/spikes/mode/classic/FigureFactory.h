#pragma once
#include "spikes/mode/Figure.h"

#include <memory>

// Builds the figure a level names by its type and form: the round when the level is chosen, and the level
// reader, which checks a level's scripted spikes against the outline they will stand on.
class FigureFactory {
  public:
    static constexpr unsigned TYPE_POLYGON = 0;
    static constexpr unsigned TYPE_STAR = 1;
    static constexpr unsigned TYPE_CUSTOM = 2;

    // An unknown type is drawn as a polygon of `form` sides, and said so on the debug output.
    static std::unique_ptr<Figure> create(unsigned type, unsigned form);
};
