#include "spikes/DrawerPanels.h"

#include "app/Constants.h"
#include "spikes/Resources.h"
#include "spikes/drawers/DrawerHost.h"
#include "spikes/drawers/LevelDrawer.h"
#include "spikes/drawers/MenuDrawer.h"
#include "spikes/parser/ConfigParser.h"

#include <algorithm>

namespace {
constexpr double DRAWER_PANEL_ALPHA = 0.82;
constexpr pf::Rgb DRAWER_PANEL_COLOR = 0x14141C;
constexpr double DRAWER_PANEL_MARGIN = 24;
} // namespace

DrawerPanels::DrawerPanels() = default;

DrawerPanels::~DrawerPanels() {
    // The pending call and the container's callback both capture this object, and the container
    // points at its panels, so all are undone here; an attached container must still be alive.
    pf::Tweens::main().remove(makeLater_);
    if (container_) {
        container_->setBeforeShowing({});
        container_->setLeftDrawer(nullptr);
        container_->setRightDrawer(nullptr);
    }
}

void DrawerPanels::attachTo(pf::Drawers& container) {
    container_ = &container;
    container.setLeftDrawer(&menuPanel_);
    container.setRightDrawer(&levelPanel_);
    container.setBeforeShowing([this](pf::Drawers::Side) { make(); });
    // One drawer a frame: both in one frame would make it longer than a frame.
    makeLater_ = pf::Tweens::main().delayedCall(
        [this] {
            makeSideMenu();
            // The new id replaces the first one, so make() and the destructor cancel whichever
            // call is pending.
            makeLater_ = pf::Tweens::main().delayedCall([this] { makeLevelDrawer(); }, MAKE_APART_SECONDS);
        },
        MAKE_AFTER_SECONDS);
}

MenuDrawer& DrawerPanels::menu() {
    make();
    return *menu_;
}

LevelDrawer& DrawerPanels::levels() {
    make();
    return *levels_;
}

void DrawerPanels::setGiftNotification(bool ready) {
    // Remembered even without a menu, because makeSideMenu() applies it to the new gift button.
    giftReady_ = ready;
    if (menu_) menu_->getGiftButton().setNotification(ready);
}

void DrawerPanels::refreshLevels() {
    if (levels_) levels_->refreshUi();
}

void DrawerPanels::showFirstPages() {
    if (menu_) menu_->showMenu();
    if (levels_) levels_->showLevels();
}

void DrawerPanels::make() {
    if (isMade()) return;
    // Needed when a drawer is wanted before the timer has finished, perhaps with only the side
    // menu made.
    pf::Tweens::main().remove(makeLater_);
    makeLater_ = 0;
    makeSideMenu();
    makeLevelDrawer();
}

void DrawerPanels::makeSideMenu() {
    if (menu_) return;
    menu_ = std::make_unique<MenuDrawer>(DrawerHost::fromGame());
    menuBacking_ = backingFor(menuPanel_, *menu_, pf::Drawers::Side::Left);
    menu_->getGiftButton().setNotification(giftReady_);
}

void DrawerPanels::makeLevelDrawer() {
    if (levels_) return;
    levels_ = std::make_unique<LevelDrawer>(DrawerHost::fromGame(), ConfigParser::getInstance().getLevels());
    levelBacking_ = backingFor(levelPanel_, *levels_, pf::Drawers::Side::Right);
    levels_->refreshUi();
    // The menu is settled once both drawers are made; whatever the player opens next (a drawer, a round,
    // the wheel, the shop) draws from pictures read meanwhile.
    Resources::readAheadLaterPictures();
}

std::unique_ptr<pf::Quad> DrawerPanels::backingFor(pf::Sprite& panel, pf::DisplayObject& drawer,
                                                   pf::Drawers::Side side) {
    // Measured in the drawer's own frame, so the drawer must be fully built first. For bounds from
    // 0 to 400, the left backing runs from 0 to 424 and the right one from -24 to 400.
    const pf::Rectangle b = drawer.getBounds(&drawer);
    // The drawer container puts the panel's outer edge at the screen's edge, so the panel's margin lies on
    // its inner side only: the rows stay flush with the screen's edge, with the margin towards the middle.
    const double inner = DRAWER_PANEL_MARGIN;
    const double left = side == pf::Drawers::Side::Left ? std::min(0.0, b.x) : std::min(0.0, b.x) - inner;
    const double right = side == pf::Drawers::Side::Left ? b.right() + inner : b.right();
    auto backing = std::make_unique<pf::Quad>(right - left, Constants::HEIGHT, DRAWER_PANEL_COLOR);
    backing->setX(left);
    backing->setAlpha(DRAWER_PANEL_ALPHA);
    // Added before the drawer so that it is drawn behind it; the caller keeps the returned
    // pointer, as the panel is given only a raw one.
    panel.addChild(backing.get());
    panel.addChild(&drawer);
    return backing;
}
