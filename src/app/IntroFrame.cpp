#include "app/IntroFrame.h"

#include "platform/display/Image.h"
#include "platform/sdl/Engine.h"
#include "spikes/Resources.h"
#include "spikes/themes/ThemeSides.h"

bool IntroFrame::draw(pf::Engine& engine) {
    if (!Resources::loadIntro()) return false;
    pf::TextureSource* intro = Resources::getIntro();
    if (!intro) return false;
    pf::Image picture{pf::Texture(intro)};
    ThemeSides sides;
    const pf::Rectangle drawn = picture.getBounds(&picture);
    sides.showEdgesOf(picture.texture(), drawn.width, drawn.height);
    pf::Stage& stage = engine.stage();
    stage.addChild(&sides);
    stage.addChild(&picture);
    engine.draw();
    // The frame stays on screen until the loading screen draws over it, from the same texture.
    stage.removeChild(&picture);
    stage.removeChild(&sides);
    return true;
}
