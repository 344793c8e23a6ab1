/*
 * Sets the frame rate, turning every value but 30 into 60.
 */
#include "app/Constants.h"

void Constants::setFrameRate(unsigned fps) {
    FPS = fps == 30 ? 30 : 60;
    FRAME_TIME = 1.0 / FPS;
}
