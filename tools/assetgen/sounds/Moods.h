#pragma once

#include "Mood.h"

#include <vector>

// The seven levels' pieces, in level order: City, Forest, Savanna, Desert, Jungle, Tundra, Pole.
class Moods {
  public:
    static std::vector<Mood> all();
};
