/*
 * Builds the level list, one item group per level and the shop once, then switches between them.
 * levels_, levelButtons_ and items_ share one index, the level's position, while the three maps
 * find a row or tile by its id. A tap goes to onLevel(), onTheme() or onBall(), which picks what
 * the player owns or tries to buy it through StuffManager, then updates the tile and tells the
 * host. Lock states are read from the profile, and refreshUi() reads them all again.
 */
#include "spikes/drawers/LevelDrawer.h"

#include "app/Constants.h"
#include "app/GlobalProfile.h"
#include "spikes/Messages.h"
#include "spikes/Sounds.h"
#include "spikes/StuffManager.h"
#include "spikes/parser/ConfigParser.h"

#include <string>

namespace {
// Places a tile, at its smaller size, `x` points into a line of tiles that starts `y` down and is `height`
// high: the line is drawn smaller about its middle, which is the drawer's.
void placeTile(pf::DisplayObject& tile, double x, double y, double height) {
    const double s = LevelDrawer::TILE_SCALE;
    tile.setScale(s);
    // Half of what the scaling takes off goes to each side: with s = 0.92 and a width of 350, a
    // tile at x = 0 lands at 0.04 * 350 = 14.
    tile.setPosition((1 - s) / 2 * LevelDrawer::DRAWER_WIDTH + s * x, y + (1 - s) / 2 * height);
}
} // namespace

LevelDrawer::LevelDrawer(DrawerHost host, const std::vector<LevelTemplate>& levels)
    : host_(std::move(host)), levels_(levels), band_(DRAWER_WIDTH, Constants::HEIGHT, 0x000000) {
    // The drawer reaches past its band by the hidden margin, so its band ends where the screen does.
    setSize(DRAWER_WIDTH + Constants::SCREEN_X_OFFSET, Constants::HEIGHT);
    band_.setAlpha(BAND_ALPHA);
    addChild(&band_);
    build();
}

LevelDrawer::LevelDrawer() : LevelDrawer(DrawerHost::fromGame(), ConfigParser::getInstance().getLevels()) {}

LevelDrawer::~LevelDrawer() {
    // The children are members of this drawer and are destroyed before the base class, so they are
    // taken off while they still exist.
    removeChildren();
}

void LevelDrawer::build() {
    topCoins_ = std::make_unique<ShopButton>(DRAWER_WIDTH);
    topCoins_->setClickFunction([this](int a) { openShop(static_cast<unsigned>(a)); }, 0);
    topTitle_ = std::make_unique<TitleButton>(Messages::LEVELS_TITLE, DRAWER_WIDTH);
    topGroup_.addChild(topCoins_.get());
    topTitle_->setY(ShopButton::BACK_HEIGHT);
    topGroup_.addChild(topTitle_.get());
    double y = ShopButton::BACK_HEIGHT + TitleButton::BACK_HEIGHT;
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        const LevelTemplate& level = levels_[i];
        auto row = std::make_unique<LevelButton>(level.getId(), level.getLevelCost(), levelState(i));
        // The row carries its position in levels_, not the level's id, because onLevel() indexes
        // the vectors with it.
        row->setClickFunction([this](int position) { onLevel(static_cast<std::size_t>(position)); }, int(i));
        row->setY(y);
        y += LevelButton::BACK_HEIGHT;
        topGroup_.addChild(row.get());
        // The map only borrows the row. Moving the unique_ptr into levelButtons_ leaves the row
        // itself where it is, so the pointer stays good.
        levelDict_[level.getId()] = row.get();
        levelButtons_.push_back(std::move(row));
    }
    topGroup_.setY(Constants::SCREEN_TOP_Y_OFFSET);
    addChild(&topGroup_);
    switcher_.add(&topGroup_, topCoins_.get());

    // Every entry must exist before the loop, since buildItems() fills its own by position and
    // does not add one.
    items_.resize(levels_.size());
    for (std::size_t i = 0; i < levels_.size(); ++i)
        buildItems(i);

    shop_ = std::make_unique<ShopGroup>(false, DRAWER_WIDTH, host_);
    shop_->setY(Constants::SCREEN_TOP_Y_OFFSET);
    addChild(shop_.get());
    switcher_.add(shop_.get(), nullptr);
}

void LevelDrawer::buildItems(std::size_t position) {
    const LevelTemplate& level = levels_[position];
    const GlobalProfile& profile = GlobalProfile::getInstance();
    ItemGroup& items = items_[position];
    items.group = std::make_unique<pf::Sprite>();
    items.coins = std::make_unique<ShopButton>(DRAWER_WIDTH);
    // The argument is shifted by one because 0 stands for the level list: the first level's coin
    // row passes 1, which openShop() turns back into position 0.
    items.coins->setClickFunction([this](int a) { openShop(static_cast<unsigned>(a)); }, int(position + 1));
    items.title = std::make_unique<TitleButton>(Messages::levelTitle(level.getId()), DRAWER_WIDTH);
    for (unsigned id : level.getStuffThemes()) {
        const int state =
            profile.isThemeUnlocked(id) ? ThemeButton::STATE_UNLOCKED : ThemeButton::STATE_LOCKED;
        auto tile = std::make_unique<ThemeButton>(level.getId(), id, level.getThemeCost(), state);
        ThemeButton* t = tile.get();
        // The click captures the plain pointer, as the unique_ptr is moved into items.themes
        // below; the tile owns the click and so is there whenever it runs.
        tile->setClickFunction([this, t] { onTheme(*t); });
        themeDict_[id] = t;
        items.themes.push_back(std::move(tile));
    }
    // Balls alternate left and right, starting on the left, so with an odd number the last one
    // stands alone on its line.
    bool right = false;
    for (unsigned id : level.getStuffBalls()) {
        const int state = profile.isBallUnlocked(id) ? BallButton::STATE_UNLOCKED : BallButton::STATE_LOCKED;
        auto tile = std::make_unique<BallButton>(level.getId(), id, level.getBallCost(), state, right);
        BallButton* b = tile.get();
        tile->setClickFunction([this, b] { onBall(*b); });
        ballDict_[id] = b;
        items.balls.push_back(std::move(tile));
        right = !right;
    }
    drawers::MenuButton::Options back;
    back.center = true;
    items.back = std::make_unique<drawers::MenuButton>(Messages::LEVELS_BACK, DRAWER_WIDTH, back);
    items.back->setClickFunction([this] { showLevels(); });
    placeItems(items);
    items.group->setY(Constants::SCREEN_TOP_Y_OFFSET);
    addChild(items.group.get());
    switcher_.add(items.group.get(), items.coins.get());
}

void LevelDrawer::placeItems(ItemGroup& items) {
    pf::Sprite& g = *items.group;
    g.addChild(items.coins.get());
    items.title->setY(ShopButton::BACK_HEIGHT);
    g.addChild(items.title.get());
    double y = ShopButton::BACK_HEIGHT + TitleButton::BACK_HEIGHT;
    for (std::size_t i = 0; i < items.themes.size(); ++i) {
        // No gap before the first background: it starts right under the title, and the gap only
        // separates it from the next.
        if (i > 0) y += ITEM_GAP;
        placeTile(*items.themes[i], 0, y, ThemeButton::BACK_HEIGHT);
        y += ThemeButton::BACK_HEIGHT;
        g.addChild(items.themes[i].get());
    }
    // Only a left tile moves y on, so three balls take two lines and add 2 * (ITEM_GAP +
    // BACK_HEIGHT). A right tile must follow its left partner, because it is placed one tile
    // height back from y.
    for (auto& tile : items.balls) {
        if (tile->isRight()) {
            // The right tile of a pair shares the line of the left one.
            placeTile(*tile, BallButton::BACK_WIDTH + PAIR_GAP, y - BallButton::BACK_HEIGHT,
                      BallButton::BACK_HEIGHT);
        } else {
            y += ITEM_GAP;
            placeTile(*tile, 0, y, BallButton::BACK_HEIGHT);
            y += BallButton::BACK_HEIGHT;
        }
        g.addChild(tile.get());
    }
    items.back->setY(y);
    g.addChild(items.back.get());
}

LevelButton* LevelDrawer::getLevelButton(unsigned id) const {
    auto it = levelDict_.find(id);
    return it == levelDict_.end() ? nullptr : it->second;
}

ThemeButton* LevelDrawer::getThemeButton(unsigned id) const {
    auto it = themeDict_.find(id);
    return it == themeDict_.end() ? nullptr : it->second;
}

BallButton* LevelDrawer::getBallButton(unsigned id) const {
    auto it = ballDict_.find(id);
    return it == ballDict_.end() ? nullptr : it->second;
}

void LevelDrawer::showLevels() {
    switcher_.show(&topGroup_);
}

void LevelDrawer::showItems(std::size_t position) {
    // A position past the last level leaves the current group on show.
    if (position < items_.size()) switcher_.show(items_[position].group.get());
}

void LevelDrawer::openShop(unsigned a) {
    // The way back is handed to the shop before it is shown. It depends on where the shop was
    // opened: 0 leads to the levels, 3 to the items at position 2.
    if (a == 0)
        shop_->show([this] { showLevels(); });
    else
        shop_->show([this, a] { showItems(a - 1); });
    switcher_.show(shop_.get());
}

int LevelDrawer::levelState(std::size_t position) const {
    const GlobalProfile& profile = GlobalProfile::getInstance();
    // The first level counts as unlocked whatever the profile says. Further on, a level is for
    // sale once the one before it is unlocked: with positions 0 and 1 unlocked, 2 is available and
    // 3 is locked.
    if (position == 0 || profile.isLevelUnlocked(levels_[position].getId()))
        return LevelButton::STATE_UNLOCKED;
    if (profile.isLevelUnlocked(levels_[position - 1].getId())) return LevelButton::STATE_AVAILABLE;
    return LevelButton::STATE_LOCKED;
}

void LevelDrawer::recomputeLevels() {
    for (std::size_t i = 0; i < levelButtons_.size(); ++i)
        levelButtons_[i]->setState(levelState(i));
}

void LevelDrawer::refreshUi() {
    const GlobalProfile& profile = GlobalProfile::getInstance();
    for (auto& [id, tile] : themeDict_)
        tile->setState(profile.isThemeUnlocked(id) ? ThemeButton::STATE_UNLOCKED : ThemeButton::STATE_LOCKED);
    for (auto& [id, tile] : ballDict_)
        tile->setState(profile.isBallUnlocked(id) ? BallButton::STATE_UNLOCKED : BallButton::STATE_LOCKED);
    recomputeLevels();
}

void LevelDrawer::onLevel(std::size_t position) {
    // The position comes from an int, and a negative one would turn into a huge size_t, so this
    // single test covers both ends.
    if (position >= levelButtons_.size()) return;
    const int state = levelButtons_[position]->getState();
    if (state == LevelButton::STATE_AVAILABLE) {
        buyLevel(position);
        return;
    }
    if (state != LevelButton::STATE_UNLOCKED) return;
    showItems(position);
    if (host_.selectLevel) host_.selectLevel(levels_[position]);
}

void LevelDrawer::buyLevel(std::size_t position) {
    const LevelTemplate& level = levels_[position];
    StuffManager& stuff = StuffManager::getInstance();
    // The purchase comes before any row or tile changes, so a refusal ends with the sound alone.
    if (!stuff.unlockLevel(level.getId(), level.getLevelCost())) {
        play(Sounds::NO_CLICK);
        return;
    }
    // The level brings its first background and ball with it.
    if (!level.getStuffBalls().empty()) {
        const unsigned ball = level.getStuffBalls().front();
        // The price is 0 because the level's own price covers it.
        stuff.unlockBall(ball, 0);
        if (BallButton* tile = getBallButton(ball)) tile->setState(BallButton::STATE_UNLOCKED);
    }
    if (!level.getStuffThemes().empty()) {
        const unsigned theme = level.getStuffThemes().front();
        stuff.unlockTheme(theme, 0);
        if (ThemeButton* tile = getThemeButton(theme)) tile->setState(ThemeButton::STATE_UNLOCKED);
    }
    levelButtons_[position]->setState(LevelButton::STATE_UNLOCKED);
    send(EVENT_UNLOCK_LEVEL, level.getId());
    play(Sounds::CLICK);
    // Buying a level also changes the row after it, which turns from locked to available; rows
    // whose state stays the same are left alone by setState().
    recomputeLevels();
    showItems(position);
    if (host_.selectLevel) host_.selectLevel(level);
}

void LevelDrawer::onTheme(ThemeButton& tile) {
    const int level = static_cast<int>(tile.getLevel()), id = static_cast<int>(tile.getId());
    // An owned background is simply put on. A locked one is bought first, and only a successful
    // purchase reaches trackUnlocks, the new state and the event.
    if (GlobalProfile::getInstance().isThemeUnlocked(tile.getId())) {
        play(Sounds::CLICK);
        if (host_.changeTheme) host_.changeTheme(level, id);
        return;
    }
    if (!StuffManager::getInstance().unlockTheme(tile.getId(), tile.getCost())) {
        play(Sounds::NO_CLICK);
        return;
    }
    if (host_.trackUnlocks) host_.trackUnlocks(tile.getLevel());
    tile.setState(ThemeButton::STATE_UNLOCKED);
    if (host_.changeTheme) host_.changeTheme(level, id);
    send(EVENT_UNLOCK_THEME, tile.getId());
    play(Sounds::CLICK);
}

void LevelDrawer::onBall(BallButton& tile) {
    StuffManager& stuff = StuffManager::getInstance();
    // Runs the same course as onTheme(), but asks StuffManager, not the profile, whether the item
    // is still locked.
    if (!stuff.isBallLocked(tile.getId())) {
        play(Sounds::CLICK);
        if (host_.changeBall) host_.changeBall(tile.getLevel(), tile.getId());
        return;
    }
    if (!stuff.unlockBall(tile.getId(), tile.getCost())) {
        play(Sounds::NO_CLICK);
        return;
    }
    if (host_.trackUnlocks) host_.trackUnlocks(tile.getLevel());
    tile.setState(BallButton::STATE_UNLOCKED);
    if (host_.changeBall) host_.changeBall(tile.getLevel(), tile.getId());
    send(EVENT_UNLOCK_BALL, tile.getId());
    play(Sounds::CLICK);
}

void LevelDrawer::play(const char* sound) const {
    // Each host callback may be empty, so it is tested before the call; a drawer without a sound
    // callback stays silent.
    if (host_.playSound) host_.playSound(sound);
}

void LevelDrawer::send(const char* category, unsigned id) const {
    if (host_.sendEvent) host_.sendEvent(category, std::to_string(id));
}
