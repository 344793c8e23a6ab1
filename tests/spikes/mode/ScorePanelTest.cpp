// The score inside the figure: where its texts lie, how the digits follow the score, and the caption's fades.
#include "spikes/mode/ScorePanel.h"

#include "app/Constants.h"
#include "platform/display/Tweens.h"

#include <gtest/gtest.h>

namespace {

TEST(ScorePanel, textsLieInsideTheCircle) {
    ScorePanel panel(251);
    const pf::TextField& title = panel.getTitle();
    EXPECT_DOUBLE_EQ(title.x(), -251);
    EXPECT_DOUBLE_EQ(title.y(), -122);
    EXPECT_DOUBLE_EQ(title.boxWidth(), 502);
    EXPECT_DOUBLE_EQ(title.alpha(), 0);
    EXPECT_EQ(title.format().font, "notob");
    EXPECT_DOUBLE_EQ(title.format().size, 50);

    const pf::TextField& digits = panel.getDigits();
    EXPECT_DOUBLE_EQ(digits.x(), -226);
    EXPECT_DOUBLE_EQ(digits.y(), -226);
    EXPECT_DOUBLE_EQ(digits.boxWidth(), 452);
    EXPECT_DOUBLE_EQ(digits.boxHeight(), 300);
    EXPECT_DOUBLE_EQ(digits.alpha(), 0.09);
    EXPECT_EQ(digits.format().font, "audiowide");
    EXPECT_DOUBLE_EQ(digits.format().size, 142);
    EXPECT_EQ(digits.format().color, 0x000000u);
}

TEST(ScorePanel, digitsFollowTheScore) {
    ScorePanel panel(251);
    EXPECT_EQ(panel.getScore(), 0u);
    EXPECT_EQ(panel.getDigits().text(), "0");
    panel.increase();
    panel.increase();
    EXPECT_EQ(panel.getScore(), 2u);
    EXPECT_EQ(panel.getDigits().text(), "2");
    panel.setScore(4294967295u);
    EXPECT_EQ(panel.getDigits().text(), "4294967295");
    panel.reset();
    EXPECT_EQ(panel.getDigits().text(), "0");
}

TEST(ScorePanel, theCaptionFadesOverSevenFramesOfThirty) {
    Constants::setFrameRate(60);
    pf::Tweens::main().purge();
    ScorePanel panel(251);
    panel.hide();
    // Seven frames at 30 per second are fourteen at 60: not there after thirteen, there after fourteen.
    for (int i = 0; i < 13; ++i)
        pf::Tweens::main().advanceTime(Constants::FRAME_TIME);
    EXPECT_LT(panel.getTitle().alpha(), ScorePanel::HIDDEN_TITLE_ALPHA);
    EXPECT_GT(panel.getTitle().alpha(), 0.2) << "an ease-out is nearly there";
    pf::Tweens::main().advanceTime(Constants::FRAME_TIME + 1e-9);
    EXPECT_DOUBLE_EQ(panel.getTitle().alpha(), 0.25);
    panel.show();
    pf::Tweens::main().advanceTime(Constants::getFrameTime(7));
    EXPECT_DOUBLE_EQ(panel.getTitle().alpha(), 0);
}

} // namespace
