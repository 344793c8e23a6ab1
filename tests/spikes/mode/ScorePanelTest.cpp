// The score inside the figure: where its texts lie, how the digits follow the score, and the caption's fades.
#include "spikes/mode/ScorePanel.h"

#include "app/Constants.h"
#include "platform/display/Tweens.h"
#include "spikes/TextTables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ScorePanel, textsLieInsideTheCircle) {
    ScorePanel panel(251);
    const pf::TextField& title = panel.getTitle();
    // The box runs from −251 to −251 + 502 = 251, the full width of a figure of radius 251.
    EXPECT_DOUBLE_EQ(title.x(), -251);
    // At least 122 above the centre, and never down into the line of the digits.
    EXPECT_LE(title.y(), -122);
    EXPECT_DOUBLE_EQ(title.boxWidth(), 502);
    EXPECT_DOUBLE_EQ(title.alpha(), 0);
    EXPECT_EQ(title.format().font, "notob");
    EXPECT_DOUBLE_EQ(title.format().size, 50);

    const pf::TextField& digits = panel.getDigits();
    // 25 further in than the caption on either side: −226 + 452 = 226.
    EXPECT_DOUBLE_EQ(digits.x(), -226);
    EXPECT_DOUBLE_EQ(digits.y(), -226);
    EXPECT_DOUBLE_EQ(digits.boxWidth(), 452);
    EXPECT_DOUBLE_EQ(digits.boxHeight(), 300);
    EXPECT_DOUBLE_EQ(digits.alpha(), 0.09);
    EXPECT_EQ(digits.format().font, "audiowide");
    EXPECT_DOUBLE_EQ(digits.format().size, 142);
    EXPECT_EQ(digits.format().color, 0x000000u);
    // The getters are read through const references, but measuring goes through non-const ones;
    // the cast serves only that.
    pf::TextField& digitsLine = const_cast<pf::TextField&>(digits);
    pf::TextField& titleLine = const_cast<pf::TextField&>(title);
    // The digits' box already starts at −226, so boxes say little here. Each text's bounds are
    // relative to its own field, so y() is added before the letters are compared.
    EXPECT_LE(title.y() + titleLine.textBounds().bottom(), digits.y() + digitsLine.textBounds().y);
}

struct CaptionFont {
    const char* language;
    const char* font;
};

// The caption is bold in the player's language: Chinese and Korean letters have faces of their own.
const CaptionFont CAPTION_FONTS[] = {
    {"en", "notob"}, {"ru", "notob"}, {"zh-CN", "notobsc"}, {"zh-TW", "notobtc"}, {"ko", "notobkr"}};

class ScorePanelCaption : public ::testing::TestWithParam<CaptionFont> {
  protected:
    // The override is static and outlives the panel; without this the last language would leak
    // into later tests, even after a failed check.
    void TearDown() override { TextTables::setLanguageOverride(""); }
};

TEST_P(ScorePanelCaption, isSetInTheBoldFaceOfTheLanguage) {
    // Set before the panel is built: the face is checked straight after construction, with no call
    // to refresh it.
    TextTables::setLanguageOverride(GetParam().language);
    ScorePanel panel(251);
    EXPECT_EQ(panel.getTitle().format().font, GetParam().font);
    EXPECT_EQ(panel.getDigits().format().font, "audiowide");
}

INSTANTIATE_TEST_SUITE_P(Languages, ScorePanelCaption, ::testing::ValuesIn(CAPTION_FONTS),
                         [](const ::testing::TestParamInfo<CaptionFont>& info) {
                             // gtest allows only letters, digits and underscores in a parameter's
                             // name, so "zh-CN" becomes "zh_CN".
                             std::string name = info.param.language;
                             for (char& c : name)
                                 if (c == '-') c = '_';
                             return name;
                         });

TEST(ScorePanel, digitsFollowTheScore) {
    ScorePanel panel(251);
    EXPECT_EQ(panel.getScore(), 0u);
    EXPECT_EQ(panel.getDigits().text(), "0");
    panel.increase();
    panel.increase();
    EXPECT_EQ(panel.getScore(), 2u);
    EXPECT_EQ(panel.getDigits().text(), "2");
    // The largest 32-bit unsigned value; digits made through a signed int would read -1.
    panel.setScore(4294967295u);
    EXPECT_EQ(panel.getDigits().text(), "4294967295");
    panel.reset();
    EXPECT_EQ(panel.getDigits().text(), "0");
}

TEST(ScorePanel, theCaptionFadesOverSevenFramesOfThirty) {
    Constants::setFrameRate(60);
    // The tween list is shared by the whole process, so fades left over from other tests are
    // dropped first.
    pf::Tweens::main().purge();
    ScorePanel panel(251);
    panel.hide();
    // Seven frames at 30 per second are fourteen at 60: not there after thirteen, there after fourteen.
    for (int i = 0; i < 13; ++i)
        pf::Tweens::main().advanceTime(Constants::FRAME_TIME);
    EXPECT_LT(panel.getTitle().alpha(), ScorePanel::HIDDEN_TITLE_ALPHA);
    EXPECT_GT(panel.getTitle().alpha(), 0.2) << "an ease-out is nearly there";
    // Fourteen additions of a rounded frame time may end a hair short of the full duration; the
    // extra 1e-9 carries the fade past its end, so that the final value is exact.
    pf::Tweens::main().advanceTime(Constants::FRAME_TIME + 1e-9);
    EXPECT_DOUBLE_EQ(panel.getTitle().alpha(), 0.25);
    // The names refer to the panel, not the caption: hide() brought the caption up to 0.25, show()
    // takes it back to 0. One step of the whole duration is enough to finish it.
    panel.show();
    pf::Tweens::main().advanceTime(Constants::getFrameTime(7));
    EXPECT_DOUBLE_EQ(panel.getTitle().alpha(), 0);
}

} // namespace
