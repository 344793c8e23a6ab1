#pragma once
#include <unistd.h>
// A small world for the prize wheel's tests: a tiny atlas with every picture the wheel asks for, a
// stand-in for the game controller, a virtual clock and a frame loop that advances it all.
#include "app/Constants.h"
#include "app/GlobalProfile.h"
#include "platform/assets/AssetManager.h"
#include "platform/assets/ImageDecoder.h"
#include "platform/display/Tweens.h"
#include "platform/services/Clock.h"
#include "spikes/CoinManager.h"
#include "spikes/Config.h"
#include "spikes/Resources.h"
#include "spikes/Utils.h"
#include "spikes/gift/GiftHost.h"
#include "utils/EnterFrameManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace gifttest {

// 2026-12-23 10:00:00 UTC.
constexpr std::int64_t T0 = 1'798'020'000'000;
constexpr std::int64_t SECOND_MS = 1000;
constexpr unsigned BORDER_FRAMES = 8;
constexpr unsigned COIN_FRAMES = 14;

// The controller as the wheel sees it, with the countdown computed from the profile and the clock.
class TestHost : public GiftHost {
  public:
    std::int64_t getGiftDelta() const override {
        const double last = GlobalProfile::getInstance().getLastSpinTime();
        const double now = static_cast<double>(pf::Clock::get().wallMillis());
        return static_cast<std::int64_t>(std::floor(Config::WHEEL_TIME - (now - last) / 1000 + 0.5));
    }
    bool isGiftReady() const override { return getGiftDelta() <= 0; }
    void showRewardedVideo(std::function<void()> good, std::function<void()> bad) override {
        ++videosAsked;
        pendingReward = std::move(good);
        pendingClose = std::move(bad);
    }
    void showScreen(const std::string& id, bool left) override { screens.push_back({id, left}); }
    void refreshMenuButtons() override { ++menuRefreshes; }
    int getSmallFormY() const override { return smallFormY; }
    double getMinFormScale() const override { return minFormScale; }

    // The player watched the video to its reward.
    void grantVideo() {
        auto good = std::move(pendingReward);
        pendingReward = nullptr;
        if (good) good();
    }

    int smallFormY = 420;
    double minFormScale = 0.7410358565737052;
    int videosAsked = 0;
    std::function<void()> pendingReward, pendingClose;
    std::vector<std::pair<std::string, bool>> screens;
    int menuRefreshes = 0;
};

inline void writeAtlasPng(const std::string& path, int width, int height) {
    std::vector<std::uint8_t> rgba(static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i < rgba.size(); i += 4) {
        rgba[i] = 200;
        rgba[i + 1] = 190;
        rgba[i + 2] = 180;
        rgba[i + 3] = 255;
    }
    pf::TextureSource source(width, height, 1, std::move(rgba));
    std::string error;
    ASSERT_TRUE(pf::ImageDecoder::savePng(source, path, error)) << error;
}

// Loads an opaque atlas holding every picture the wheel names, each with its real size, into Resources.
class TinyAtlas {
  public:
    TinyAtlas() {
        dir_ =
            std::filesystem::temp_directory_path() / ("brimvex-wheel-" + std::to_string(::getpid()) + "-" +
                                                      std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(dir_);
        struct Region {
            std::string name;
            int w, h;
        };
        std::vector<Region> regions = {{"wheel/coinSector", 168, 200}, {"wheel/crown", 70, 50},
                                       {"wheel/spin", 148, 170},       {"wheel/spinDown", 130, 149},
                                       {"wheel/ad", 56, 38},           {"wheel/adDown", 49, 33},
                                       {"fingerArea", 128, 146},       {"coin", 48, 48}};
        char name[32];
        for (unsigned f = 0; f < BORDER_FRAMES; ++f) {
            std::snprintf(name, sizeof name, "wheel/border/%02u", f);
            regions.push_back({name, 4, 4});
        }
        for (unsigned f = 0; f < COIN_FRAMES; ++f) {
            std::snprintf(name, sizeof name, "wheel/coin/%02u", f);
            regions.push_back({name, 4, 4});
        }
        // One row of regions, side by side.
        std::string xml = "<?xml version=\"1.0\"?>\n<TextureAtlas imagePath=\"atlas.png\">\n";
        int x = 0, height = 0;
        for (const Region& r : regions) {
            xml += "<SubTexture name=\"" + r.name + "\" x=\"" + std::to_string(x) + "\" y=\"0\" width=\"" +
                   std::to_string(r.w) + "\" height=\"" + std::to_string(r.h) + "\"/>\n";
            x += r.w;
            height = std::max(height, r.h);
        }
        xml += "</TextureAtlas>\n";
        std::ofstream((dir_ / "atlas.xml").string()) << xml;
        writeAtlasPng((dir_ / "atlas.png").string(), x, height);
        Resources::reset();
        Resources::assets().setScaleFactor(1);
        Resources::assets().enqueueAtlas((dir_ / "atlas.xml").string());
        Resources::assets().loadQueue(nullptr);
        Resources::assets().finishLoading();
    }
    ~TinyAtlas() {
        Resources::reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

  private:
    std::filesystem::path dir_;
};

// A virtual clock from T0, an in-memory profile with no coins, a frame scheduler of its own and a clean
// tween scheduler.
class GiftWorld {
  public:
    GiftWorld() {
        GlobalProfile::open("");
        pf::Clock::get().makeVirtual(T0);
        pf::Tweens::main().purge();
        Constants::setFrameRate(60);
        Utils::seed(7);
    }
    ~GiftWorld() {
        pf::Tweens::main().purge();
        pf::Clock::get().makeReal();
        GlobalProfile::open("");
    }

    // One display frame: the scheduler, then tweens and delayed calls, as the frame loop runs them.
    void frame() {
        pf::Clock::get().advance(1000.0 / Constants::FPS);
        frames.tick();
        pf::Tweens::main().advanceTime(Constants::FRAME_TIME);
    }
    void run(double seconds) {
        const int n = static_cast<int>(std::lround(seconds * Constants::FPS));
        for (int i = 0; i < n; ++i)
            frame();
    }
    // Moves the wall clock on without running frames (the game in the background, a long video).
    static void jump(double seconds) { pf::Clock::get().advance(seconds * 1000); }
    static std::uint64_t coins() { return CoinManager::getInstance().getCoins(); }

    EnterFrameManager frames{nullptr};
};

} // namespace gifttest
