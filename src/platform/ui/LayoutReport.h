#pragma once
#include "platform/display/DisplayObject.h"
#include "platform/display/Geometry.h"

#include <string>
#include <vector>

namespace pf {

// What a player can see and press on a frame, as the display list itself places it: every visible text
// (the rectangle its laid-out lines cover) and every button that takes touches (its hit box), in the
// frame of a given transform, usually screen pixels. A quad drawn over whole items dims them by its
// opacity; what shows at less than MIN_ALPHA (faded out, or under opaque panels) is left out, and an opaque
// quad across one end of an item leaves the item only its uncovered part. A text also tells how large its
// letters are drawn.
class LayoutReport {
  public:
    enum class Kind { Text, Button };
    struct Item {
        Kind kind = Kind::Text;
        std::string text; // a text's own text; a button's texts joined by " | "
        std::string name; // the object's name, if it has one
        Rectangle bounds;
        // A text's letters as drawn, in the target's units: the height of its capitals and the width of
        // an upright stroke (FontEngine::letters); 0 for a button, or with no font engine.
        double capHeight = 0;
        double stroke = 0;
    };
    // Below this opacity a thing counts as not shown (the round's score watermark stays just above it).
    static constexpr double MIN_ALPHA = 0.05;

    static std::vector<Item> collect(DisplayObject& root, const Matrix& toTarget);
    // One JSON object: the target's size and the items.
    static std::string toJson(const std::vector<Item>& items, double width, double height);
};

} // namespace pf
