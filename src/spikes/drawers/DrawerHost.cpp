/*
 * Builds the table of callbacks through which the drawers reach the game, its services and the
 * window. Start-up stores the screen size and window controls in function-local statics, which
 * exist from first use. The window controls are copied into a host when it is made, while the
 * other callbacks look up their target at each call.
 */
#include "spikes/drawers/DrawerHost.h"

#include "app/Push.h"
#include "app/RatePrompt.h"
#include "platform/services/ProcessLauncher.h"
#include "platform/services/Settings.h"
#include "spikes/Game.h"
#include "spikes/achievs/AchievManager.h"
#include "spikes/parser/LevelTemplate.h"
#include "spikes/themes/ThemeManager.h"
#include "utils/google/GA.h"
#include "utils/sound/SoundManager.h"

namespace {

// Empty until start-up reports a size, so an unknown screen differs from one of zero size.
std::optional<std::pair<int, int>>& knownScreen() {
    static std::optional<std::pair<int, int>> screen;
    return screen;
}

} // namespace

void DrawerHost::setScreenPixels(int width, int height) {
    knownScreen() = std::make_pair(width, height);
}

namespace {
struct WindowControls {
    std::function<bool()> isFullscreen;
    std::function<void()> toggle;
    std::function<void()> resetProgress;
};
WindowControls& windowControls() {
    static WindowControls controls;
    return controls;
}
} // namespace

void DrawerHost::setWindowControls(std::function<bool()> isFullscreen, std::function<void()> toggle,
                                   std::function<void()> resetProgress) {
    // Replaces all three together: a call that leaves out the reset clears one set earlier.
    windowControls() = {std::move(isFullscreen), std::move(toggle), std::move(resetProgress)};
}

DrawerHost DrawerHost::fromGame() {
    DrawerHost h;
    // Copied as they are now, so controls set later do not reach this host. Unset ones stay empty,
    // which is how the drawers tell that the feature is absent.
    h.isFullscreen = windowControls().isFullscreen;
    h.toggleFullscreen = windowControls().toggle;
    h.resetProgress = windowControls().resetProgress;
    h.selectLevel = [](const LevelTemplate& level) {
        if (Game::exists()) Game::getGame().selectLevel(level);
    };
    h.changeBall = [](unsigned level, unsigned id) {
        if (Game::exists()) Game::getGame().changeBall(level, id);
    };
    h.changeTheme = [](int level, int id) {
        if (Game::exists()) Game::getGame().getTheme().changeTheme(level, id);
    };
    h.showScreen = [](const std::string& id) {
        if (Game::exists()) Game::getGame().showScreen(id);
    };
    h.showPopUp = [](const std::string& text, bool hasButton, bool label) {
        if (Game::exists()) Game::getGame().showPopUp(text, hasButton, nullptr, label);
    };
    // With no controller the callback is dropped uncalled, so no reward is given.
    h.showRewardedVideo = [](std::function<void()> good) {
        if (Game::exists()) Game::getGame().showRewardedVideo(std::move(good));
    };
    h.showOnlineBoard = [](unsigned level) {
        // The existence test comes first and gives false, the same answer as having no board.
        return Game::exists() && Game::getGame().showOnlineBoard(level);
    };
    h.currentLevel = []() -> std::optional<unsigned> {
        // A controller can exist before a level is chosen, so both are tested before the id is
        // read.
        if (!Game::exists() || !Game::getGame().getCurrentLevel()) return std::nullopt;
        return Game::getGame().getCurrentLevel()->getId();
    };
    h.rate = [] {
        RatePrompt& prompt = RatePrompt::getInstance();
        // The choice is made only where the prompt is supported; otherwise the result is false at
        // once.
        return prompt.isSupported() && prompt.choose(RatePrompt::Choice::RateNow);
    };
    h.sendEvent = [](const std::string& category, const std::string& action) {
        // Without a running tracker the event is dropped.
        if (GA* ga = GA::current()) ga->trackEvent(category, action);
    };
    h.playSound = [](const std::string& id) { SoundManager::getInstance().playSound(id); };
    h.trackUnlocks = [](unsigned level) { AchievManager::getInstance().trackUnlocks(level); };
    // Read at each call, so a size reported after this host was made is still seen.
    h.screenPixels = [] { return knownScreen(); };
    h.canStartPrograms = [] { return pf::ProcessLauncher::canStartPrograms(); };
    h.pushToken = [] { return Push::getInstance().getDeviceToken(); };
    return h;
}

const pf::Settings& DrawerHost::getSettings() const {
    // A host's own settings win over the shared ones; they are held by pointer and must outlive
    // the host.
    return settings ? *settings : pf::Settings::get();
}
