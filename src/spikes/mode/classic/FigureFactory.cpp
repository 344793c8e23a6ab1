/*
 * Turns a level's two numbers into a figure the caller owns. The form is passed on unchecked, and
 * its meaning depends on the type: sides, star points or the id of a built-in outline.
 */
#include "spikes/mode/classic/FigureFactory.h"

#include "spikes/mode/classic/CustomForm.h"
#include "spikes/mode/classic/Polygon.h"
#include "spikes/mode/classic/Star.h"

#include <cstdio>

std::unique_ptr<Figure> FigureFactory::create(unsigned type, unsigned form) {
    switch (type) {
    case TYPE_STAR:
        return std::make_unique<Star>(form);
    case TYPE_CUSTOM:
        return std::make_unique<CustomForm>(form);
    case TYPE_POLYGON:
        return std::make_unique<Polygon>(form);
    default:
        std::fprintf(stderr, "FigureFactory: figure type %u is drawn as a polygon\n", type);
        return std::make_unique<Polygon>(form);
    }
}
