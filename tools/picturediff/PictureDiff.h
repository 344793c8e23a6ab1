#pragma once
#include <cstddef>
#include <string>
#include <vector>

// Two pictures compared pixel by pixel, RGBA, except inside the rectangles given (the parts that move).
class PictureDiff {
  public:
    struct Rect {
        int x = 0, y = 0, w = 0, h = 0;
        bool contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    };
    struct Result {
        bool readable = false;
        std::string error;
        int width = 0, height = 0;
        std::size_t compared = 0; // pixels outside the rectangles
        std::size_t differing = 0;
        Rect bounds; // the smallest rectangle holding every differing pixel
    };

    static Result compare(const std::string& a, const std::string& b, const std::vector<Rect>& ignored);
    // "X,Y,W,H"; false for anything else.
    static bool parseRect(const std::string& text, Rect& out);
};
