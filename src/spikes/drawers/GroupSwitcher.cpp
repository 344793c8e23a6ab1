/*
 * Crossfades between the groups registered with add, while current_ names the one that is to end
 * on show. Each fade first drops the tweens already on its group, so a later request overrides an
 * earlier one.
 */
#include "spikes/drawers/GroupSwitcher.h"

#include "platform/display/DisplayObject.h"
#include "platform/display/Tweens.h"
#include "spikes/drawers/ShopButton.h"

// A fade-out's completion captures this, so no tween may outlast the switcher.
GroupSwitcher::~GroupSwitcher() {
    for (const Group& g : groups_)
        pf::Tweens::main().removeTweens(g.group);
}

void GroupSwitcher::add(pf::DisplayObject* group, ShopButton* coins) {
    groups_.push_back({group, coins});
    if (!current_) {
        current_ = group;
        group->setAlpha(1);
        group->setVisible(true);
        group->setTouchable(true);
        return;
    }
    group->setAlpha(0);
    group->setVisible(false);
    group->setTouchable(false);
}

void GroupSwitcher::show(pf::DisplayObject* group) {
    for (const Group& g : groups_)
        if (g.coins) g.coins->stopAnimation();
    // Asking for the group already on show leaves its fade alone; only its coin animation is
    // stopped and started again.
    if (group != current_) {
        if (current_) fadeOut(current_);
        current_ = group;
        fadeIn(group);
    }
    for (const Group& g : groups_)
        if (g.group == current_ && g.coins) g.coins->startAnimation();
}

void GroupSwitcher::fadeOut(pf::DisplayObject* group) {
    pf::Tweens& tweens = pf::Tweens::main();
    tweens.removeTweens(group);
    group->setTouchable(false);
    tweens.tween(group, FADE_TIME, pf::Ease::EaseOut).fadeTo(0).onComplete([this, group] {
        // Asked for again while it faded: it stays.
        if (group != current_) group->setVisible(false);
    });
}

void GroupSwitcher::fadeIn(pf::DisplayObject* group) {
    pf::Tweens& tweens = pf::Tweens::main();
    // A fade-out still running on it would hide it at its end.
    tweens.removeTweens(group);
    // Visible before the tween starts, since a group hidden by an earlier fade-out would otherwise
    // fade in unseen.
    group->setVisible(true);
    group->setTouchable(true);
    tweens.tween(group, FADE_TIME, pf::Ease::EaseIn).fadeTo(1);
}
