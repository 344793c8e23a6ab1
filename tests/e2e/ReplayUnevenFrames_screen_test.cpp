// A round played in the window, where frames come at uneven times, replays exactly: tapped and dragged
// on the screen with frame times from 4 to 47 ms, the recorded round checks out with `brimvex replay
// --check` and plays back in the game to the same score, frames and reward.
#include "e2e/ScreenGame.h"

#include "replay/ReplayFile.h"
#include "replay/ReplayPlayback.h"
#include "replay/ReplayRecorder.h"
#include "spikes/Finger.h"
#include "support/CommandOutput.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Frame times of a busy desktop: some frames come early, some late, none on the beat.
constexpr std::array<double, 7> FRAME_SECONDS = {0.004, 0.031, 0.016, 0.047, 0.009, 0.022, 0.013};

class ReplayUnevenFrames : public ScreenGame {
  protected:
    static void unevenFrame() {
        const double s = FRAME_SECONDS[uneven++ % FRAME_SECONDS.size()];
        pf::Clock::get().advance(s * 1000);
        pf::AssetManager::updateAll();
        if (engine->isRunning()) engine->advance(s);
    }
    static inline std::size_t uneven = 0;
};

TEST_F(ReplayUnevenFrames, aRoundPlayedAtUnevenFrameTimesReplaysToTheSameEnd) {
    ASSERT_TRUE(playUntilTheMenu());
    seconds(2);
    const Finger& finger = game().getMenu().getFinger();
    const pf::Rectangle strip =
        visiblePart(pixelsOf({0, finger.getAreaY(), double(Constants::WIDTH), finger.areaHeight()}));
    const double px = strip.x + strip.width / 2, py = strip.y + strip.height / 2;
    engine->touchBegan(0, px, py);
    unevenFrame();
    engine->touchEnded(0, px, py);
    ASSERT_NE(game().getState(), Game::STATE_MENU) << "the tap in the finger strip started nothing";
    // The finger drags to and fro while the round plays; an offered second chance is declined where its
    // button is drawn.
    engine->touchBegan(0, px, py);
    for (int f = 0; f < 120 * 60 && !game().isMenuState(); ++f) {
        if (offer().isShown() && !offer().isLeaving()) {
            engine->touchEnded(0, px, py);
            seconds(0.6);
            ASSERT_TRUE(tapOn(offer().noThanksButton()));
            continue;
        }
        if (game().getState() == Game::STATE_GAME && f % 2 == 0)
            engine->touchMoved(0, px + strip.width / 8 * std::sin(f / 9.0), py);
        unevenFrame();
    }
    engine->touchEnded(0, px, py);
    ASSERT_TRUE(playUntilTheMenu());
    const ReplayRecord record = game().getReplayRecorder()->current();
    ASSERT_GT(record.frames, 60u);

    const fs::path file =
        fs::temp_directory_path() / ("brimvex-uneven-" + std::to_string(::getpid()) + ".bvr");
    std::string error;
    ASSERT_TRUE(ReplayFile::write(file.string(), record, error)) << error;
    const CommandOutput check = runCommand(std::string(BRIMVEX_BINARY) + " replay --check " + file.string());
    fs::remove(file);
    EXPECT_EQ(check.status, 0) << check.out;
    const auto line = nlohmann::json::parse(check.out);
    EXPECT_EQ(line["replayed"], line["recorded"]) << check.out;

    seconds(1);
    ReplayPlayback playback(game());
    ASSERT_TRUE(playback.start(record, &error)) << error;
    for (int f = 0; f < 200 * 60 && !playback.finished(); ++f)
        unevenFrame();
    ASSERT_TRUE(playback.finished());
    EXPECT_EQ(playback.score(), record.score);
    EXPECT_EQ(playback.frame(), record.frames);
    EXPECT_EQ(playback.reward(), record.reward);
    playback.stop();
    EXPECT_TRUE(playUntilTheMenu());
}

} // namespace
