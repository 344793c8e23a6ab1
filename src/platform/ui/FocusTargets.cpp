/*
 * Gathers the buttons a tap would press by walking the display tree down from the stage and
 * testing each button on its own. The walk skips hidden and untouchable branches; the test for one
 * button climbs the parents itself, so it also holds when called without the walk.
 */
#include "platform/ui/FocusTargets.h"

#include "platform/display/Stage.h"
#include "platform/ui/Button.h"
#include "platform/ui/Drawers.h"

namespace pf {

namespace {

bool isShownOnStage(const DisplayObject& object) {
    for (const DisplayObject* o = &object; o; o = o->parent())
        if (!o->visible() || !o->touchable() || o->alpha() <= 0) return false;
    return true;
}

void walk(Stage& stage, const Rectangle& visible, Sprite& sprite, std::vector<FocusTargets::Target>& out) {
    for (DisplayObject* child : sprite.children()) {
        if (!child->visible() || !child->touchable()) continue;
        if (auto* button = dynamic_cast<Button*>(child)) {
            Rectangle bounds;
            if (FocusTargets::isReachable(stage, visible, *button, bounds)) out.push_back({button, bounds});
            continue; // a button inside a button is pressed through its outer one
        }
        if (auto* inner = dynamic_cast<Sprite*>(child)) walk(stage, visible, *inner, out);
    }
}

} // namespace

bool FocusTargets::isReachable(Stage& stage, const Rectangle& visible, Button& button, Rectangle& bounds) {
    if (!button.isEnabled() || button.stage() != &stage || !isShownOnStage(button)) return false;
    // The caller's bounds are overwritten before the last checks, so they mean something only when
    // the answer is true.
    bounds = button.transformationMatrixTo(nullptr).applyToRect(button.hitBox());
    const Point centre{bounds.x + bounds.width / 2, bounds.y + bounds.height / 2};
    if (bounds.isEmpty() || !visible.contains(centre.x, centre.y)) return false;
    DisplayObject* hit = stage.hitTestStage(centre);
    // The drawers' container takes every finger and hands it on to what lies under it.
    while (auto* drawers = dynamic_cast<Drawers*>(hit)) {
        DisplayObject* inner = drawers->handsOnTo(centre);
        // The container may answer with nothing or with itself; asking again would then loop
        // forever, so it stays the hit.
        if (!inner || inner == hit) break;
        hit = inner;
    }
    // The hit may be a child of the button, such as its label or skin.
    return button.contains(hit);
}

void FocusTargets::collect(Stage& stage, const Rectangle& visible, std::vector<Target>& out) {
    out.clear();
    walk(stage, visible, stage, out);
}

} // namespace pf
