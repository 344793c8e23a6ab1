#pragma once
#include "platform/display/Sprite.h"
#include "platform/services/GameServices.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace pf {

class Button;

// The desktop's game services: one local player, signed in from the moment the services have started.
// Unlocked achievements and every submitted score are kept in tables of their own inside the profile's
// database (through a connection of our own), so they outlive the run with the rest of the progress.
// The two "platform screens" are overlays drawn on the screen layer, laid out in its visible part; a tap
// anywhere but on a page arrow closes them, and a close mark in the corner says so. On a narrow screen the
// achievements stand in one column over pages.
class DesktopGameServices : public GameServices {
  public:
    static constexpr std::size_t LEADERBOARD_SIZE = 10;
    // Narrower than this (in points), the achievements take one column.
    static constexpr double TWO_COLUMNS_MIN_WIDTH = 700;

    struct ScoreEntry {
        std::int64_t score = 0;
        std::int64_t submittedMs = 0; // ms since 1970-01-01 UTC
    };

    // `databasePath` is the profile's file; empty keeps everything in memory for this run.
    explicit DesktopGameServices(const std::string& databasePath);
    ~DesktopGameServices() override;
    DesktopGameServices(const DesktopGameServices&) = delete;
    DesktopGameServices& operator=(const DesktopGameServices&) = delete;

    bool isSupported() const override { return true; }
    bool isServiceSupported(Service service) const override { return service == Service::LocalPlayer; }
    void init(Service service, std::function<void()> onInitialised) override;
    bool isSignedIn() const override { return signedIn_; }
    void signIn() override;
    bool hasLeaderboards() const override { return true; }
    bool hasAchievements() const override { return true; }
    void submitScore(const std::string& leaderboardId, std::int64_t score) override;
    void unlockAchievement(const std::string& achievementId) override;
    void showLeaderboard(const std::string& leaderboardId) override;
    void showAchievements() override;
    void setScreenLayer(Sprite* layer, double width, double height) override;
    void setAchievementCatalogue(Catalogue catalogue) override { catalogue_ = std::move(catalogue); }
    void setScreenTexts(ScreenTexts texts) override { texts_ = std::move(texts); }
    void setVisibleArea(const Rectangle& area) override { visible_ = area; }

    bool isUnlocked(const std::string& achievementId) const;
    // Online services say which unlocks their server has taken; the achievement screen marks those.
    void setReportedCheck(std::function<bool(const std::string&)> reported) {
        reported_ = std::move(reported);
    }
    // The best scores of a leaderboard, highest first, earlier first among equals.
    std::vector<ScoreEntry> getTopScores(const std::string& leaderboardId, std::size_t count) const;
    std::size_t countScores(const std::string& leaderboardId) const;
    // The overlay on show, or nullptr.
    Sprite* getScreen() { return showing_ ? &screen_ : nullptr; }
    void closeScreen();
    // The achievement page on show (from 0) and how many there are.
    std::size_t achievementPage() const { return page_; }
    std::size_t achievementPages() const { return pages_; }
    void showAchievementPage(std::size_t page);
    bool closeShownScreen() override {
        if (!showing_) return false;
        closeScreen();
        return true;
    }

  private:
    struct PendingWrite {
        bool unlock;
        std::string id;
        std::int64_t score;
        std::int64_t atMs;
    };

    void openDatabase(const std::string& path);
    bool write(const PendingWrite& w);
    void writePending();
    void retryPending();
    void warn(const std::string& what) const;

    Sprite* beginScreen(const std::string& heading);
    void addCloseMark(Sprite& parent);
    void addPageArrows(Sprite& parent, double y);
    std::unique_ptr<Button> makeArrowButton(bool forward, double size);
    void turnPage(std::size_t page);
    // A text in the screens' face, or, `inRow`, in the heavier face of the rows of a list.
    void addText(Sprite& parent, double x, double y, double w, double h, const std::string& text, double size,
                 unsigned color, int align, bool wrap = false, bool inRow = false);
    void addAchievementRow(Sprite& parent, const AchievementEntry& entry, double x, double y, double w,
                           double h);

    sqlite3* db_ = nullptr;
    bool signedIn_ = false;
    bool started_ = false;
    std::vector<PendingWrite> pending_;

    Sprite* layer_ = nullptr;
    double width_ = 768;
    double height_ = 1024;
    Catalogue catalogue_;
    ScreenTexts texts_;
    std::function<bool(const std::string&)> reported_;
    // The overlay stays a member: a tap closes it from inside its own touch event, so it is only taken
    // off the layer then, and its rows are rebuilt at the next showing.
    Sprite screen_;
    bool showing_ = false;
    Rectangle visible_{0, 0, 768, 1024};
    std::size_t page_ = 0;
    std::size_t pages_ = 1;
    std::uint64_t initCall_ = 0;
    std::uint64_t retryCall_ = 0;
    std::uint64_t pageCall_ = 0;
    std::vector<std::unique_ptr<DisplayObject>> parts_;
    mutable bool warned_ = false;
};

} // namespace pf
