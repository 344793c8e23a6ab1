// The desktop's achievement and leaderboard screens drawn with the real fonts and texts by the software
// renderer, written to PNG files in the temporary folder for a person to look at, and checked at a few
// telling pixels.
#include "utils/GameServicesHandler.h"

#include "app/Constants.h"
#include "app/GlobalProfile.h"
#include "platform/assets/AssetManager.h"
#include "platform/assets/FontRegistry.h"
#include "platform/display/FontEngine.h"
#include "platform/display/RenderList.h"
#include "platform/display/Stage.h"
#include "platform/display/Tweens.h"
#include "platform/sdl/SdlFontEngine.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/services/DesktopGameServices.h"
#include "platform/services/Settings.h"
#include "spikes/Resources.h"
#include "spikes/TextTables.h"
#include "spikes/achievs/AchievManager.h"

#include "support/SoftwareCanvas.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;

class GameServicesScreensShot : public ::testing::Test {
  protected:
    void SetUp() override {
        const fs::path root = BRIMVEX_RES_DIR;
        for (const char* needed :
             {"config.xml", "strings_en_us.txt", "fonts/NotoSans-ExtraLight.ttf", "sd/atlas.png"}) {
            if (!fs::exists(root / needed)) GTEST_SKIP() << "the generated assets are not built: " << needed;
        }
        GlobalProfile::open("");
        pf::Settings::get().load(BRIMVEX_SOURCE_DIR "/res/settings.json", "");
        Resources::reset();
        Resources::setRoot(root.string());
        pf::FontRegistry::clear();
        ASSERT_GT(Resources::registerFonts(), 0);
        pf::FontEngine::setCurrent(&fonts_);
        TextTables::setLanguageOverride("en");
        Resources::loadCommonAssets(nullptr);
        for (int i = 0; i < 100000 && Resources::assets().update(); ++i) {
        }
        Resources::loadTexts();
        canvas_ = std::make_unique<SoftwareCanvas>(Constants::WIDTH, Constants::HEIGHT);
        ASSERT_TRUE(canvas_->ready()) << SDL_GetError();

        GameServicesHandler::getInstance().startDesktop(true, "");
        pf::Tweens::main().advanceTime(0.02);
        GameServicesHandler::getInstance().setScreenLayer(&stage_, Constants::WIDTH, Constants::HEIGHT);
        AchievManager::reset();
        ready_ = true;
    }
    void TearDown() override {
        if (!ready_) return;
        GameServicesHandler::getInstance().setScreenLayer(nullptr, 0, 0);
        GameServicesHandler::getInstance().start(nullptr);
        AchievManager::reset();
        stage_.removeChildren();
        canvas_.reset();
        pf::FontEngine::setCurrent(nullptr);
        pf::FontRegistry::clear();
        TextTables::setLanguageOverride("");
        Resources::reset();
        pf::Tweens::main().purge();
    }
    void draw(const std::string& name) {
        const std::string path =
            (fs::temp_directory_path() / ("brimvex-gameservices-" + name + ".png")).string();
        EXPECT_TRUE(canvas_->draw(stage_, 0x808080, path)) << path;
    }
    // Pixels in the rectangle brighter than the screens' dark backdrop (the text face is a thin one).
    int lightPixelsIn(int x0, int y0, int x1, int y1) {
        return canvas_->countPixels(x0, y0, x1, y1, [](int r, int g, int b) { return r + g + b > 3 * 90; });
    }
    // Pixels in the rectangle of the unlocked marks' gold.
    int goldPixelsIn(int x0, int y0, int x1, int y1) {
        return canvas_->countPixels(x0, y0, x1, y1,
                                    [](int r, int g, int b) { return r > 200 && g > 150 && b < 120; });
    }

    pf::Stage stage_{Constants::WIDTH, Constants::HEIGHT};

  private:
    bool ready_ = false;
    pf::SdlFontEngine fonts_;
    std::unique_ptr<SoftwareCanvas> canvas_;
};

// Forty-five achievements in two columns of seven rows a page, each row some 110 points high: a title and
// two lines of description at sizes a player reads, the list going on over pages.
TEST_F(GameServicesScreensShot, achievementsListReadablyOverPages) {
    AchievManager& achievements = AchievManager::getInstance();
    achievements.trackGame(2, 45, {{2, 3}, {0, 120}});
    GameServicesHandler::getInstance().showAchievments();
    draw("achievements");
    EXPECT_GT(lightPixelsIn(200, 40, 568, 120), 200); // the heading
    EXPECT_GT(lightPixelsIn(90, 140, 300, 184), 50);  // the first row's title
    EXPECT_GT(goldPixelsIn(40, 178, 72, 208), 10);    // its mark: unlocked
    EXPECT_EQ(goldPixelsIn(40, 288, 72, 318), 0);     // the second's: locked
    EXPECT_GT(lightPixelsIn(450, 140, 744, 900), 10); // the second column
    EXPECT_GT(lightPixelsIn(284, 940, 484, 990), 10); // the page's number
    EXPECT_EQ(lightPixelsIn(0, 995, 768, 1024), 0);   // nothing runs off the bottom
}

TEST_F(GameServicesScreensShot, leaderboardOfALevel) {
    const std::string board = GameServicesHandler::getLevelHighScoreId(2);
    for (int score : {12, 45, 7, 88, 30})
        GameServicesHandler::getInstance().reportScore(board, score);
    GameServicesHandler::getInstance().showLeaderboard(board);
    draw("leaderboard");
    EXPECT_GT(lightPixelsIn(24, 140, 744, 212), 100);             // the best score's row
    EXPECT_EQ(lightPixelsIn(24, 140 + 72 * 5 + 4, 744, 1000), 0); // five rows only
}

} // namespace
