/*
 * Checks that the set of open gamepads stays right when a controller is announced twice, pulled
 * out, or named by a wrong index. The fixture attaches a virtual controller for each test and
 * detaches it afterwards.
 */
#include "platform/sdl/Gamepads.h"

#include <SDL.h>
#include <gtest/gtest.h>

namespace {

using pf::Gamepads;

// SDL's virtual joystick driver gives a game controller with no device behind it.
class GamepadsTest : public testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER), 0) << SDL_GetError();
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Brimvex test pad";
        index_ = SDL_JoystickAttachVirtualEx(&desc);
        ASSERT_GE(index_, 0) << SDL_GetError();
        ASSERT_TRUE(SDL_IsGameController(index_));
        // SDL announces a new controller by its device index but a removed one by its instance id,
        // so the tests need both.
        id_ = SDL_JoystickGetDeviceInstanceID(index_);
    }
    void TearDown() override {
        // TearDown also runs when SetUp failed, and index_ is then still negative if nothing was
        // attached.
        if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    int index_ = -1;
    SDL_JoystickID id_ = -1;
};

TEST_F(GamepadsTest, aControllerAnnouncedTwiceIsOpenedOnceAndLetGoWhenPulled) {
    Gamepads pads;
    pads.openPresent();
    ASSERT_EQ(pads.count(), 1u);
    // SDL also announces the controllers there at the start.
    pads.added(index_);
    EXPECT_EQ(pads.count(), 1u);
    EXPECT_FALSE(pads.removed(id_ + 1000)) << "not one of ours";
    EXPECT_EQ(pads.count(), 1u);
    EXPECT_TRUE(pads.removed(id_));
    EXPECT_EQ(pads.count(), 0u);
    EXPECT_FALSE(pads.removed(id_)) << "already let go";
}

TEST_F(GamepadsTest, aDeviceIndexThatIsNoControllerOpensNothing) {
    Gamepads pads;
    // No controller was attached at this index, so the count must stay at zero.
    pads.added(index_ + 5);
    EXPECT_EQ(pads.count(), 0u);
}

} // namespace
