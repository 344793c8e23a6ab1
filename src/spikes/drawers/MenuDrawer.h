#pragma once
#include "platform/display/Quad.h"
#include "platform/display/Tweens.h"
#include "platform/ui/LayoutGroup.h"
#include "spikes/Messages.h"
#include "spikes/drawers/DrawerHost.h"
#include "spikes/drawers/GroupSwitcher.h"
#include "spikes/drawers/HelperLauncher.h"
#include "spikes/drawers/MenuButton.h"
#include "spikes/drawers/PugPopUp.h"
#include "spikes/drawers/ReportMail.h"
#include "spikes/drawers/ShopButton.h"
#include "spikes/drawers/ShopGroup.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Button;
class ConfirmPopUp;
namespace drawers {
class AccountRows;
}

// The left-hand drawer: the shop, the daily prize, game services, options, support with the report mail
// and the credits, one group of rows at a time.
class MenuDrawer : public pf::LayoutGroup {
  public:
    static constexpr double DRAWER_WIDTH = 370;
    // This build's game services are the local achievements and leaderboards; the row says so.
    static constexpr const char* GAME_SERVICES_TITLE = Messages::GC_LOCAL;
    static constexpr double BAND_ALPHA = 0.1;
    static constexpr double SMALL_TEXT_SIZE = 36;
    static constexpr double CREDITS_SIZE = 32;
    static constexpr double CREDITS_ROW_HEIGHT = 60;
    static constexpr double OTHERS_HEIGHT = 230;
    static constexpr unsigned EASTER_CLICKS = 5;
    static constexpr double EASTER_RESET_TIME = 3;

    static constexpr unsigned SHOP_INDEX = 0, SHOP_2_INDEX = 2, GIFT_INDEX = 3, GC_INDEX = 4, AUDIO_INDEX = 5,
                              SUPPORT_INDEX = 6, CREDITS_INDEX = 7;
    static constexpr unsigned SOUND_INDEX = 2, MUSIC_INDEX = 3, INVERT_INDEX = 4;
    // Only on the desktop, before the back row.
    static constexpr unsigned FULLSCREEN_INDEX = 5, LANGUAGE_INDEX = 6, RESET_INDEX = 7;
    static constexpr unsigned MESSAGE_INDEX = 2, RATE_INDEX = 3, MORE_GAMES_INDEX = 4;
    static constexpr unsigned CREDITS_CODE_INDEX = 3, CREDITS_SOUND_INDEX = 8, EASTER_INDEX = 10;
    // With online services, between the leaderboards and the back row.
    static constexpr unsigned ACCOUNT_INDEX = 4, RENAME_INDEX = 5, SIGN_OUT_INDEX = 6, DAILY_RANK_INDEX = 7;
    static constexpr double ACCOUNT_ROW_HEIGHT = 70;

    static constexpr const char* MAIL_HELPER = "xdg-email";
    static constexpr const char* BROWSER_HELPER = "xdg-open";
    // The address "Our games" opens; the row is not shown while the settings have none.
    static constexpr const char* MORE_GAMES_ADDRESS = "/moreGames";
    static constexpr const char* EVENT_PUG = "pug";

    enum class Group { Main, Options, GameServices, Support, Credits };

    explicit MenuDrawer(DrawerHost host);
    // The game's drawer.
    MenuDrawer();
    ~MenuDrawer() override;

    void showMenu();
    void showGroup(Group group);
    void openShop();
    ShopGroup& getShop() { return *shop_; }
    drawers::MenuButton& getGiftButton();
    static std::string fromArray(const std::vector<std::uint8_t>& bytes, bool colons = false);

    // Row `index` of a group (0 is the coin row).
    Button& row(Group group, unsigned index);
    drawers::MenuButton& textRow(Group group, unsigned index);
    ShopButton& coinRow(Group group) { return *groups_[index(group)].coins; }
    pf::DisplayObject& group(Group group) { return groups_[index(group)].sprite; }
    pf::DisplayObject* currentGroup() const { return switcher_.current(); }
    unsigned getEasterClickCounter() const { return easterClickCounter_; }
    PugPopUp& getPug() { return *pug_; }

    // The actions of the rows, also reached by tests.
    void toggleSound();
    void toggleMusic();
    void toggleInvert();
    void toggleFullscreen();
    void chooseNextLanguage();
    // Asks first; only a confirmed question resets.
    void askResetProgress();
    ConfirmPopUp* resetQuestion() { return resetQuestion_.get(); }
    // The online account's rows; null without online services.
    drawers::AccountRows* accountRows() { return accountRows_.get(); }
    // Whether the options carry the desktop's rows (full screen, language).
    bool hasDesktopRows() const;
    void refreshOptionTexts();
    void sendReport();
    void openAddress(const std::string& pointer);
    void countEasterClick();
    // The report's body and subject, built as sendReport() builds them.
    std::string buildDeviceText() const;

  private:
    struct RowGroup {
        pf::Sprite sprite;
        std::vector<std::unique_ptr<Button>> rows;
        ShopButton* coins = nullptr;
        double bottom = 0;
    };
    static std::size_t index(Group g) { return static_cast<std::size_t>(g); }

    void buildMain();
    void buildOptions();
    void buildGameServices();
    void buildAccountRows();
    void buildSupport();
    void buildCredits();
    void startGroup(Group g, const char* title);
    drawers::MenuButton& addRow(Group g, const char* key, const drawers::MenuButton::Options& options,
                                std::function<void()> click);
    void place(RowGroup& g, Button* row, double height);
    // Hides row `index` and closes the gap it leaves.
    void collapseRow(Group group, unsigned index);
    std::optional<ReportMail::Device> describeDevice() const;
    void showAchievements();
    void showLeaderboard();
    void rate();
    void onMailResult(HelperLauncher::Result result);
    void popUp(const std::string& text, bool label = true);
    std::string optionText(const char* key, bool on) const;

    DrawerHost host_;
    pf::Quad band_;
    std::array<RowGroup, 5> groups_;
    std::unique_ptr<ShopGroup> shop_;
    GroupSwitcher switcher_;
    std::unique_ptr<PugPopUp> pug_;
    std::unique_ptr<ConfirmPopUp> resetQuestion_;
    std::unique_ptr<drawers::AccountRows> accountRows_;
    unsigned easterClickCounter_ = 0;
    pf::Tweens::Id easterReset_ = 0;
};
