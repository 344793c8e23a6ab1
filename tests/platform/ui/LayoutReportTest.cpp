/*
 * Builds small stages and checks the list that pf::LayoutReport::collect makes of them: which
 * texts and buttons appear, where they lie after the given matrix, and how large the letters come
 * out. The fixture registers two real fonts and makes its own font engine the current one, since
 * texts must be measured before their bounds mean anything. Most tests call report and pick an
 * item by its text with find. One passes the items on to toJson and parses the result back.
 */
#include "platform/ui/LayoutReport.h"

#include "platform/assets/FontRegistry.h"
#include "platform/display/FontEngine.h"
#include "platform/display/Quad.h"
#include "platform/display/Stage.h"
#include "platform/display/TextField.h"
#include "platform/sdl/SdlFontEngine.h"
#include "platform/ui/Button.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>

namespace {

class LayoutReportTest : public ::testing::Test {
  protected:
    void SetUp() override {
        pf::FontRegistry::registerFont("notoel",
                                       std::string(BRIMVEX_RES_DIR) + "/fonts/NotoSans-ExtraLight.ttf", 0);
        pf::FontRegistry::registerFont("notob", std::string(BRIMVEX_RES_DIR) + "/fonts/NotoSans-Bold.ttf", 0);
        pf::FontEngine::setCurrent(&fonts);
        pf::FontEngine::setDensity(1);
    }
    // The current engine is a process-wide pointer to a member of this fixture, so it is cleared
    // before the fixture is destroyed.
    void TearDown() override { pf::FontEngine::setCurrent(nullptr); }

    std::vector<pf::LayoutReport::Item> report(const pf::Matrix& m = pf::Matrix::identity()) {
        return pf::LayoutReport::collect(stage, m);
    }
    static const pf::LayoutReport::Item* find(const std::vector<pf::LayoutReport::Item>& items,
                                              const std::string& text) {
        // Returns the first match as a pointer into the caller's vector. The vector must therefore
        // be kept in a variable for as long as the item is used.
        for (const auto& i : items)
            if (i.text == text) return &i;
        return nullptr;
    }

    pf::SdlFontEngine fonts;
    pf::Stage stage{768, 1024};
};

TEST_F(LayoutReportTest, textsAreTheirLaidOutLinesInTheTargetFrame) {
    pf::Sprite group;
    group.setPosition(100, 50);
    pf::TextField title(400, 100, "Brimvex");
    group.addChild(&title);
    stage.addChild(&group);
    const pf::Rectangle lines = title.textBounds();
    ASSERT_GT(lines.width, 20) << "the font did not load";
    ASSERT_LT(lines.width, 400) << "the lines, not the box";
    // Stage to pixels at 2 pixels a point, 10 pixels in.
    const auto items = report(pf::Matrix::translation(10, 0) * pf::Matrix::scaling(2, 2));
    const auto* t = find(items, "Brimvex");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->kind, pf::LayoutReport::Kind::Text);
    EXPECT_DOUBLE_EQ(t->bounds.x, 10 + 2 * (100 + lines.x));
    EXPECT_DOUBLE_EQ(t->bounds.y, 2 * (50 + lines.y));
    EXPECT_DOUBLE_EQ(t->bounds.width, 2 * lines.width);
    EXPECT_DOUBLE_EQ(t->bounds.height, 2 * lines.height);
}

TEST_F(LayoutReportTest, whatDoesNotShowIsLeftOut) {
    pf::TextField hidden(200, 60, "hidden"), faded(200, 60, "faded"), empty(200, 60, ""),
        shown(200, 60, "shown");
    hidden.setVisible(false);
    pf::Sprite fadedGroup;
    // The alpha is on the group while the text inside keeps its own, so leaving "faded" out
    // requires the parents' alpha to be taken into account.
    fadedGroup.setAlpha(0.02);
    fadedGroup.addChild(&faded);
    for (pf::DisplayObject* o :
         {static_cast<pf::DisplayObject*>(&hidden), static_cast<pf::DisplayObject*>(&fadedGroup),
          static_cast<pf::DisplayObject*>(&empty), static_cast<pf::DisplayObject*>(&shown)})
        stage.addChild(o);
    const auto items = report();
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items[0].text, "shown");
}

TEST_F(LayoutReportTest, buttonsAreTheirHitBoxesNamedByTheirTexts) {
    pf::Quad skin(120, 80);
    pf::Button button;
    button.setUpSkin(&skin);
    button.setLabel("Play");
    button.setName("play");
    button.setPosition(30, 40);
    pf::Button untouchable;
    pf::Quad skin2(50, 50);
    untouchable.setUpSkin(&skin2);
    pf::Sprite locked;
    locked.setTouchable(false);
    // The inner button is itself touchable. Only its parent is locked, so the report has to look
    // at the ancestors as well.
    locked.addChild(&untouchable);
    stage.addChild(&button);
    stage.addChild(&locked);
    const auto items = report();
    int buttons = 0;
    for (const auto& i : items) {
        // The label "Play" is also reported as a text, with bounds of its own, so only items of
        // kind Button are held against the skin's 120 by 80.
        if (i.kind != pf::LayoutReport::Kind::Button) continue;
        ++buttons;
        EXPECT_EQ(i.name, "play");
        EXPECT_EQ(i.text, "Play");
        EXPECT_DOUBLE_EQ(i.bounds.x, 30);
        EXPECT_DOUBLE_EQ(i.bounds.y, 40);
        EXPECT_DOUBLE_EQ(i.bounds.width, 120);
        EXPECT_DOUBLE_EQ(i.bounds.height, 80);
    }
    EXPECT_EQ(buttons, 1) << "a button under an untouchable parent cannot be pressed";
    EXPECT_NE(find(items, "Play"), nullptr) << "its label is a text of its own";
}

// Quads drawn later dim what lies wholly under them; an opaque one across an end cuts the rest off.
TEST_F(LayoutReportTest, quadsDrawnOverTextsDimOrHideThem) {
    struct Case {
        const char* name;
        double coverAlpha;
        int covers; // how many such quads lie over the text
        bool shows;
    };
    // What counts is how much of the text still comes through all covers together: 0.5 under one
    // dim overlay, 0.5 * 0.5 = 0.25 under two, but only 0.03 under the nearly opaque panel. The
    // first three still show, the last two do not.
    for (const Case c :
         {Case{"no cover", 0, 0, true}, Case{"a dim overlay", 0.5, 1, true},
          Case{"two dim overlays", 0.5, 2, true}, Case{"a nearly opaque panel", 0.97, 1, false},
          Case{"an opaque panel", 1, 1, false}}) {
        pf::Stage s(768, 1024);
        pf::TextField text(300, 80, "Menu");
        text.setPosition(100, 100);
        s.addChild(&text);
        std::vector<std::unique_ptr<pf::Quad>> quads;
        for (int i = 0; i < c.covers; ++i) {
            quads.push_back(std::make_unique<pf::Quad>(768, 1024, 0x000000));
            quads.back()->setAlpha(c.coverAlpha);
            s.addChild(quads.back().get());
        }
        const auto items = pf::LayoutReport::collect(s, pf::Matrix::identity());
        EXPECT_EQ(find(items, "Menu") != nullptr, c.shows) << c.name;
        // The text and the quads are declared after s and so destroyed before it. Emptying s here
        // means it holds none of them when they go.
        s.removeChildren();
    }
    // An opaque band across the text's lower half leaves its upper half.
    pf::TextField text(300, 80, "Back");
    text.setPosition(100, 100);
    stage.addChild(&text);
    const pf::Rectangle lines = text.textBounds();
    pf::Quad band(768, 200, 0xFFFFFF);
    // The band starts halfway down the lines and is 200 high, enough to reach past their lower
    // end. With lines from 120 to 160 it would start at 140, and the reported text would run from
    // 120 to 140.
    band.setY(100 + lines.y + lines.height / 2);
    stage.addChild(&band);
    const auto items = report();
    const auto* t = find(items, "Back");
    ASSERT_NE(t, nullptr);
    EXPECT_DOUBLE_EQ(t->bounds.y, 100 + lines.y);
    EXPECT_DOUBLE_EQ(t->bounds.bottom(), band.y());
}

TEST_F(LayoutReportTest, jsonCarriesTheSizeAndEveryItem) {
    // The quotation marks inside the text must be escaped in the JSON, or the parse below would
    // fail or give back another text.
    pf::TextField text(300, 80, "Shop \"1\"");
    stage.addChild(&text);
    const auto j = nlohmann::json::parse(pf::LayoutReport::toJson(report(), 1080, 2340));
    EXPECT_EQ(j["width"], 1080);
    EXPECT_EQ(j["height"], 2340);
    ASSERT_EQ(j["items"].size(), 1u);
    EXPECT_EQ(j["items"][0]["kind"], "text");
    EXPECT_EQ(j["items"][0]["text"], "Shop \"1\"");
    EXPECT_GT(j["items"][0]["w"].get<double>(), 0);
    EXPECT_GT(j["items"][0]["capHeight"].get<double>(), 0);
    EXPECT_GT(j["items"][0]["stroke"].get<double>(), 0);
}

// A text's letters as they are drawn: of its face, at the size it shrank to, through every scale above it.
// Noto Sans's capitals are 0.715 of the size high; the stem of its small l is 0.039 of the size wide in the
// extra-light face and 0.152 in the bold one.
TEST_F(LayoutReportTest, textsTellHowLargeTheirLettersAreDrawn) {
    pf::Sprite group;
    // The half scale sits on the parent, so the letter sizes come out right only if the scales
    // above the text are multiplied in.
    group.setScale(0.5);
    pf::TextFormat light;
    light.font = "notoel";
    light.size = 40;
    pf::TextFormat bold = light;
    bold.font = "notob";
    pf::TextField plain(600, 100, "Light", light), heavy(600, 100, "Bold", bold);
    // The box is 60 wide, too narrow for the text at size 40. With auto scale on, the size falls,
    // and the expected values use that drawn size instead of the 40 in the format.
    pf::TextField shrunk(60, 100, "Shrunk to fit", light);
    shrunk.setAutoScale(true);
    heavy.setY(100);
    shrunk.setY(200);
    for (pf::TextField* t : {&plain, &heavy, &shrunk})
        group.addChild(t);
    stage.addChild(&group);
    const double shrunkSize = shrunk.drawnFontSize();
    ASSERT_LT(shrunkSize, 20) << "the text did not shrink";
    // 3 pixels a stage point, and the group at half scale: 1.5 pixels a point of the texts.
    const auto items = report(pf::Matrix::scaling(3, 3));
    const auto *l = find(items, "Light"), *b = find(items, "Bold"), *s = find(items, "Shrunk to fit");
    ASSERT_TRUE(l && b && s);
    // Worked out, 1.5 * 40 * 0.715 gives capitals 42.9 pixels high in both faces. The strokes tell
    // the faces apart: 2.34 pixels for the light one and 9.12 for the bold one.
    EXPECT_NEAR(l->capHeight, 1.5 * 40 * 0.715, 0.5);
    EXPECT_NEAR(b->capHeight, 1.5 * 40 * 0.715, 0.5);
    EXPECT_NEAR(s->capHeight, 1.5 * shrunkSize * 0.715, 0.3);
    EXPECT_NEAR(l->stroke, 1.5 * 40 * 0.039, 0.15);
    EXPECT_NEAR(b->stroke, 1.5 * 40 * 0.152, 0.3);
    EXPECT_NEAR(s->stroke, 1.5 * shrunkSize * 0.039, 0.1);
}

} // namespace
