/*
 * Checks how a Back press travels down a stack of layers: they are asked in the order they were
 * added until one takes the press. The fake layers write their names into one shared list, which
 * shows who was asked as well as who answered. They hold that list by reference, so it must
 * outlive them.
 */
#include "spikes/StageLayerStack.h"
#include "spikes/StageLayer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A layer showing `open` things, each closed by one Back press; it covers the menu while one shows.
class CountingLayer : public StageLayer {
  public:
    CountingLayer(std::string name, int open, std::vector<std::string>& asked)
        : name_(std::move(name)), open_(open), asked_(asked) {}
    bool takeBack() override {
        // Noted before the check, so a layer that passes the press on is listed too.
        asked_.push_back(name_);
        if (open_ == 0) return false;
        --open_;
        return true;
    }
    bool coversMenu() const override { return open_ > 0; }

  private:
    std::string name_;
    int open_;
    std::vector<std::string>& asked_;
};

TEST(StageLayerStack, backClosesOneThingOfTheTopmostLayerThatShowsOne) {
    std::vector<std::string> asked;
    CountingLayer hint("hint", 0, asked), popUps("pop-ups", 2, asked), drawers("drawers", 1, asked);
    StageLayerStack stack;
    stack.addBelow(hint);
    stack.addBelow(popUps);
    stack.addBelow(drawers);
    // The pop-ups take presses 0 and 1, the drawers take press 2, and press 3 is refused by all
    // three.
    const std::vector<std::vector<std::string>> expected = {{"hint", "pop-ups"},
                                                            {"hint", "pop-ups"},
                                                            {"hint", "pop-ups", "drawers"},
                                                            {"hint", "pop-ups", "drawers"}};
    const bool took[] = {true, true, true, false};
    for (std::size_t press = 0; press < expected.size(); ++press) {
        asked.clear();
        // Must come before back(): press 2 closes the last thing, and nothing covers the menu
        // afterwards.
        EXPECT_EQ(stack.anythingCoversMenu(), took[press]) << "press " << press;
        EXPECT_EQ(stack.back(), took[press]) << "press " << press;
        EXPECT_EQ(asked, expected[press]) << "press " << press;
    }
}

TEST(StageLayerStack, anEmptyStackCoversNothingAndTakesNoBack) {
    StageLayerStack stack;
    EXPECT_FALSE(stack.anythingCoversMenu());
    EXPECT_FALSE(stack.back());
}

} // namespace
