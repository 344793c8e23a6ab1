/*
 * Shifts stage coordinates by the hidden margins and rounds positions to whole points; scales are
 * only multiplied.
 */
#include "utils/LayoutHelper.h"

#include "app/Constants.h"
#include "platform/display/DisplayObject.h"

#include <cmath>

// std::round would take halves away from zero: -2.5 becomes -2 here, not -3.
double LayoutHelper::round(double v) {
    return std::floor(v + 0.5);
}

pf::Rectangle LayoutHelper::visibleArea() {
    const double x = Constants::SCREEN_X_OFFSET, y = Constants::SCREEN_Y_OFFSET;
    return {x, y, Constants::WIDTH - 2 * x, Constants::HEIGHT - 2 * y};
}

// With a hidden margin of 20, x 100 becomes 120 measured from the left and 80 from the right.
double LayoutHelper::adjustX(double x, bool left) {
    const double off = Constants::SCREEN_X_OFFSET;
    return round(left ? x + off : x - off);
}

double LayoutHelper::adjustY(double y, bool top) {
    const double off = Constants::SCREEN_Y_OFFSET;
    return round(top ? y + off : y - off);
}

void LayoutHelper::place(pf::DisplayObject& obj, double x, double y, bool top, bool left) {
    obj.setX(adjustX(x, left));
    obj.setY(adjustY(y, top));
}

// Only y needs the margin: equal margins left and right leave the stage's middle where it is.
void LayoutHelper::placeTopCenter(pf::DisplayObject& obj, double width, double y) {
    obj.setX(round((Constants::WIDTH - width) / 2));
    obj.setY(round(y + Constants::SCREEN_Y_OFFSET));
}

void LayoutHelper::placeDownCenter(pf::DisplayObject& obj, double width, double y) {
    obj.setX(round((Constants::WIDTH - width) / 2));
    obj.setY(round(y - double(Constants::SCREEN_Y_OFFSET)));
}

double LayoutHelper::adjustFullWidth(double width) {
    return round(width - 2.0 * Constants::SCREEN_X_OFFSET);
}

double LayoutHelper::adjustScaleX(double scale) {
    return scale * Constants::SCREEN_SCALE_X;
}
