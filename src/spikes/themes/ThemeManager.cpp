/*
 * Swaps the game's background without ever blocking on a load. A request goes from changeTheme to
 * Resources::loadTheme, comes back through onThemeLoaded or onThemeFailed, and on success ends in
 * onFadeEnded once the new picture is opaque. The loading_ flag stays set for that whole trip, so
 * a later request is parked and replayed by runPendingRequest at either end. The shadow has its
 * own tween and also sets the brightness of the side bands.
 */
#include "spikes/themes/ThemeManager.h"

#include "app/Constants.h"
#include "app/GlobalProfile.h"
#include "platform/display/Tweens.h"
#include "spikes/Resources.h"
#include "spikes/themes/Theme1.h"

#include <cstdio>

namespace {

constexpr unsigned BLACK = 0x000000;
constexpr unsigned FALLBACK_THEME = 1;

} // namespace

ThemeManager::ThemeManager()
    : shadowQuad_(Constants::WIDTH, Constants::HEIGHT, BLACK), self_(std::make_shared<ThemeManager*>(this)) {
    const Resources::ThemeRef start = Resources::getStartTheme();
    // With no configuration at all there is no theme to name; the first one is the sensible picture.
    const unsigned id = start.id == Resources::NO_THEME ? FALLBACK_THEME : static_cast<unsigned>(start.id);
    theme_ = createTheme(id);
    addChild(theme_.get());
    showSidesOf(*theme_);
    addChild(&sides_);

    shadowQuad_.setAlpha(SHADOW_ALPHA);
    shadow_.addChild(&shadowQuad_);
    shadow_.setTouchable(false);
    addChild(&shadow_);
    shadeSides();
}

// Load callbacks and tweens can both fire later and reach this object, so the shared pointer is
// nulled for the former and the latter are removed.
ThemeManager::~ThemeManager() {
    *self_ = nullptr;
    pf::Tweens::main().removeTweens(&shadow_);
    if (nextTheme_) pf::Tweens::main().removeTweens(nextTheme_.get());
}

std::unique_ptr<BaseTheme> ThemeManager::createTheme(unsigned id) {
    return std::make_unique<Theme1>(id);
}

void ThemeManager::changeTheme(int level, int id) {
    // A newer request overwrites the parked one; parking a negative id of NONE leaves nothing to
    // replay.
    if (loading_) {
        lastSelectedLevel_ = level;
        lastSelectedId_ = id;
        return;
    }
    if (id < 0 || (theme_ && theme_->getId() == static_cast<unsigned>(id))) return;
    loading_ = true;
    std::weak_ptr<ThemeManager*> self = self_;
    Resources::loadTheme(
        level, id,
        [self](int l, int i) {
            if (auto alive = self.lock(); alive && *alive) (*alive)->onThemeLoaded(l, i);
        },
        [self](int l, int i) {
            if (auto alive = self.lock(); alive && *alive) (*alive)->onThemeFailed(l, i);
        });
}

void ThemeManager::onThemeLoaded(int level, int id) {
    if (nextTheme_) pf::Tweens::main().removeTweens(nextTheme_.get());
    // The choice is stored only after a successful load, and a negative level has no profile entry
    // to update.
    if (level >= 0) GlobalProfile::getInstance().setLastTheme(static_cast<unsigned>(level), id);
    nextTheme_ = createTheme(static_cast<unsigned>(id));
    nextTheme_->setAlpha(0);
    addChild(nextTheme_.get());
    showSidesOf(*nextTheme_);
    addChild(&sides_);
    addChild(&shadow_); // back on top of both backgrounds
    pf::Tweens::main()
        .tween(nextTheme_.get(), Constants::getFrameTime(FADE_FRAMES), pf::Ease::EaseOut)
        .animate(pf::Tween::Prop::Alpha, 1)
        .onComplete([this] { onFadeEnded(); });
}

void ThemeManager::onThemeFailed(int level, int id) {
    // The background in place stays, and so does the profile's choice: nothing was shown.
    std::fprintf(stderr, "ThemeManager: background %d of level %d could not be loaded\n", id, level);
    loading_ = false;
    runPendingRequest();
}

// The old theme is destroyed before its texture is disposed of, because its image refers to that
// texture; its id is therefore read first. loading_ must be cleared before the replay, or
// changeTheme would just park the request again.
void ThemeManager::onFadeEnded() {
    if (theme_) {
        const unsigned oldId = theme_->getId();
        theme_->removeFromParent();
        theme_.reset();
        Resources::disposeTheme(static_cast<int>(oldId));
    }
    theme_ = std::move(nextTheme_);
    loading_ = false;
    runPendingRequest();
}

void ThemeManager::runPendingRequest() {
    if (lastSelectedId_ == NONE) return;
    // Copied and cleared before the call, so a load that fails at once cannot replay the same
    // request endlessly.
    const int level = lastSelectedLevel_, id = lastSelectedId_;
    lastSelectedLevel_ = NONE;
    lastSelectedId_ = NONE;
    changeTheme(level, id);
}

void ThemeManager::showSidesOf(const BaseTheme& theme) {
    const pf::Texture* picture = theme.getPicture();
    sides_.showEdgesOf(picture ? *picture : pf::Texture(), Constants::WIDTH, Constants::HEIGHT);
}

// During a fade only the outgoing theme gets the score.
void ThemeManager::changeScore(unsigned score) {
    if (theme_ && theme_->isChanging()) theme_->change(score);
}

void ThemeManager::showShadow() {
    fadeShadow(1);
}

void ThemeManager::hideShadow() {
    fadeShadow(0);
}

void ThemeManager::fadeShadow(double alpha) {
    pf::Tweens& tweens = pf::Tweens::main();
    // Drops a fade still running, so that quick show and hide calls do not pull the alpha in
    // opposite directions.
    tweens.removeTweens(&shadow_);
    tweens.tween(&shadow_, Constants::getFrameTime(SHADOW_FRAMES), pf::Ease::EaseOut)
        .animate(pf::Tween::Prop::Alpha, alpha)
        .onUpdate([this] { shadeSides(); });
}

// The sides are plain colours: darkened as the shadow darkens the stage, which costs nothing, where a
// shadow drawn over them too would blend every pixel beside the stage.
void ThemeManager::shadeSides() {
    // Shadow alpha 1 gives -0.15, 0.5 gives -0.075 and 0 leaves the colours unchanged.
    sides_.setBrightness(-SHADOW_ALPHA * shadow_.alpha());
}
