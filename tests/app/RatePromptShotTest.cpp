// The rating prompt drawn with the real fonts and texts by the software renderer, written to a PNG file in
// the temporary folder for a person to look at, and checked at a few telling pixels.
#include "app/RatePrompt.h"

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
#include "platform/services/Settings.h"
#include "spikes/Config.h"
#include "spikes/Resources.h"
#include "spikes/TextTables.h"

#include "support/SoftwareCanvas.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;

class RatePromptShot : public ::testing::TestWithParam<const char*> {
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
        TextTables::setLanguageOverride(GetParam());
        Resources::loadCommonAssets(nullptr);
        for (int i = 0; i < 100000 && Resources::assets().update(); ++i) {
        }
        Resources::loadTexts();
        canvas_ = std::make_unique<SoftwareCanvas>(Constants::WIDTH, Constants::HEIGHT);
        ASSERT_TRUE(canvas_->ready()) << SDL_GetError();

        ready_ = true;
    }
    void TearDown() override {
        if (!ready_) return;
        RatePrompt::getInstance().setOverlayParent(nullptr, 0, 0);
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
            (fs::temp_directory_path() / ("brimvex-rateprompt-" + name + "-" + GetParam() + ".png")).string();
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

TEST_P(RatePromptShot, titleTextAndThreeButtonsInsideThePanel) {
    RatePrompt& prompt = RatePrompt::getInstance();
    prompt.configure("com.brimvex.game", "Android", Config::RATE_BOX_LAUNCH, Config::RATE_BOX_GAMES,
                     Config::RATE_BOX_DAYS);
    prompt.setOverlayParent(&stage_, Constants::WIDTH, Constants::HEIGHT);
    ASSERT_TRUE(prompt.show());
    draw("prompt");
    // The panel is 620 × 460 in the middle: title, message, then the row of buttons at its foot.
    EXPECT_GT(lightPixelsIn(104, 312, 664, 372), 100); // the title
    EXPECT_GT(lightPixelsIn(104, 392, 664, 540), 100); // the message
    for (int i = 0; i < 3; ++i) {
        const pf::Rectangle b = prompt.getButton(static_cast<RatePrompt::Choice>(i)).getBounds(nullptr);
        EXPECT_GT(lightPixelsIn(int(b.x) + 4, int(b.y) + 4, int(b.x + b.width) - 4, int(b.y + b.height) - 4),
                  30)
            << i;
        EXPECT_GE(b.x, 84);
        EXPECT_LE(b.x + b.width, 684);
    }
    EXPECT_EQ(lightPixelsIn(0, 0, 768, 290), 0); // the shade above the panel
}

// Latin, Han and Cyrillic texts, each in the face the language asks for.
INSTANTIATE_TEST_SUITE_P(Languages, RatePromptShot, ::testing::Values("en", "zh-CN", "ru"));

} // namespace
