#include "spikes/themes/Theme1.h"

#include "spikes/Resources.h"

#include <string>

Theme1::Theme1(unsigned id) : BaseTheme(id) {
    // Backgrounds are loose textures named by their id, loaded at the screen's density, so the texture's
    // own size is already in logical points.
    image_.setTexture(Resources::getTexture("", std::to_string(id)), true);
    addChild(&image_);
}
