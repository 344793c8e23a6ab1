#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>

class LevelTemplate;
namespace pf {
class Settings;
}

// What the drawers ask of the rest of the game. The game's own host forwards every call to the game
// controller; tests put recorders in its place, so the drawers can be driven without a whole game.
struct DrawerHost {
    std::function<void(const LevelTemplate& level)> selectLevel;
    std::function<void(unsigned level, unsigned id)> changeBall;
    std::function<void(int level, int id)> changeTheme;
    std::function<void(const std::string& id)> showScreen;
    // The message pop-up with `text`, a text key when `label` is true and the text itself otherwise.
    std::function<void(const std::string& text, bool hasButton, bool label)> showPopUp;
    std::function<void(std::function<void()> goodCallback)> showRewardedVideo;
    // Opens the server's leaderboard of a level in the game; false where the services have none.
    std::function<bool(unsigned level)> showOnlineBoard;
    // The level of the current round, none before one is chosen.
    std::function<std::optional<unsigned>()> currentLevel;
    // Rates the game through the platform's app-rating prompt: false when the store page could not be
    // opened (or there is no prompt), which the side menu tells the player.
    std::function<bool()> rate;
    std::function<void(const std::string& category, const std::string& action)> sendEvent;
    // Sounds the drawers play themselves (a button's own click is the button's).
    std::function<void(const std::string& id)> playSound;
    // A purchase of a level's background or ball, for the achievements.
    std::function<void(unsigned level)> trackUnlocks;
    // The push service's device token, empty when there is none.
    std::function<std::string()> pushToken;
    // Whether this platform can start the mail composer at all; unset means it can.
    std::function<bool()> canStartPrograms;
    // The screen's size in pixels, none when it is not known.
    std::function<std::optional<std::pair<int, int>>()> screenPixels;
    // The window's full screen, on the desktop only: unset where there is no window of ours to make full
    // screen (a phone, a page), and the options then have no row for it nor for the language.
    std::function<bool()> isFullscreen;
    std::function<void()> toggleFullscreen;
    // Keeps the progress aside and starts the game again on a fresh one; unset where it cannot be done.
    std::function<void()> resetProgress;
    // Where addresses and the support mail come from; null means the game's settings.
    const pf::Settings* settings = nullptr;

    // Every call goes to Game::getGame() at the moment it is made (nothing happens while no controller
    // exists); analytics to the running tracker, the token to the push service.
    static DrawerHost fromGame();
    // The screen the game runs on, in pixels, for the report mail; start-up tells it once it knows.
    static void setScreenPixels(int width, int height);
    // The window's full screen for the drawers of fromGame(); start-up tells it once the window is open.
    static void setWindowControls(std::function<bool()> isFullscreen, std::function<void()> toggle,
                                  std::function<void()> resetProgress = nullptr);
    const pf::Settings& getSettings() const;
};
