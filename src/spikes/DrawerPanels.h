#pragma once
#include "platform/display/Quad.h"
#include "platform/display/Sprite.h"
#include "platform/display/Tweens.h"
#include "platform/ui/Drawers.h"

#include <memory>

class LevelDrawer;
class MenuDrawer;

// The side menu and the level drawer, each on a dark panel of its own in the main screen's drawer
// container. They are made the first time either is wanted (a drawer starting to come out, by a button or
// a drag, or someone asking for one), or a moment after the game has started, rather than with the game:
// making them lays out and measures every row's text, a good share of the start.
class DrawerPanels {
  public:
    // Seconds after the game is set up at which the drawers are made if nothing wanted them before.
    static constexpr double MAKE_AFTER_SECONDS = 1;
    // ... the side menu then, the level drawer this much later (a frame or two).
    static constexpr double MAKE_APART_SECONDS = 1.0 / 30;

    DrawerPanels();
    ~DrawerPanels();
    DrawerPanels(const DrawerPanels&) = delete;
    DrawerPanels& operator=(const DrawerPanels&) = delete;

    // Puts the two panels into the container (the side menu on the left) and makes the drawers a moment
    // later, or as one of them starts to come out.
    void attachTo(pf::Drawers& container);
    MenuDrawer& menu();
    LevelDrawer& levels();
    bool isMade() const { return menu_ && levels_; }
    bool isSideMenuMade() const { return menu_ != nullptr; }
    // Shown on the side menu's gift row, now or once it is made.
    void setGiftNotification(bool ready);
    // The level drawer's rows follow the profile again (nothing to do before it is made: it is made so).
    void refreshLevels();
    // Each drawer opens next time on its first page.
    void showFirstPages();

  private:
    void make();
    void makeSideMenu();
    void makeLevelDrawer();
    static std::unique_ptr<pf::Quad> backingFor(pf::Sprite& panel, pf::DisplayObject& drawer,
                                                pf::Drawers::Side side);

    pf::Drawers* container_ = nullptr;
    std::unique_ptr<MenuDrawer> menu_;
    std::unique_ptr<LevelDrawer> levels_;
    pf::Sprite menuPanel_, levelPanel_;
    std::unique_ptr<pf::Quad> menuBacking_, levelBacking_;
    pf::Tweens::Id makeLater_ = 0;
    bool giftReady_ = false;
};
