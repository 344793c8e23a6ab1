/*
 * Draws the disc once, at construction, centred on the shape's origin.
 */
#include "spikes/mode/FigureBack.h"

FigureBack::FigureBack() {
    fillCircle(0, 0, RADIUS, COLOR, ALPHA);
}
