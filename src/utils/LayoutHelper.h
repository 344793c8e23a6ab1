#pragma once

#include "platform/display/Geometry.h"

namespace pf {
class DisplayObject;
}

// Places things inside the visible part of the stage. Coordinates are given as if the whole stage were
// visible; a true `left`/`top` means measured from that edge (moves inward by the hidden margin).
class LayoutHelper {
  public:
    static double adjustX(double x, bool left);
    static double adjustY(double y, bool top);
    static void place(pf::DisplayObject& obj, double x, double y, bool top, bool left);
    static void placeTopLeft(pf::DisplayObject& obj, double x, double y) { place(obj, x, y, true, true); }
    static void placeTopRight(pf::DisplayObject& obj, double x, double y) { place(obj, x, y, true, false); }
    static void placeDownLeft(pf::DisplayObject& obj, double x, double y) { place(obj, x, y, false, true); }
    static void placeDownRight(pf::DisplayObject& obj, double x, double y) { place(obj, x, y, false, false); }
    static void placeTopCenter(pf::DisplayObject& obj, double width, double y);
    static void placeDownCenter(pf::DisplayObject& obj, double width, double y);
    static double adjustFullWidth(double width);
    static double adjustScaleX(double scale);
    // The part of the stage the screen shows, in stage points.
    static pf::Rectangle visibleArea();
    // Nearest whole number, halves toward +∞.
    static double round(double v);
};
