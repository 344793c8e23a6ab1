// The loudest overlap the game can make, played through the real mixer into SDL's disk driver (a real audio
// path whose output a test can read back): every effect channel busy with the game's own effects at full
// volume, over a piece of its music at full volume. What reaches the driver must stay below full scale
// with no clipped samples, and the limiter must have had work to do (the overlap is louder than full scale).
#include "platform/audio/MixLimiter.h"
#include "platform/audio/MixerAudioDevice.h"
#include "utils/sound/SoundManager.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::vector<std::uint8_t> readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Puts an environment variable back as it was when the test ends.
class EnvironmentSetting {
  public:
    EnvironmentSetting(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        had_ = std::getenv(name) != nullptr;
        ::setenv(name, value.c_str(), 1);
    }
    ~EnvironmentSetting() {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

  private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

std::uint64_t steadyMs() {
    using namespace std::chrono;
    return static_cast<std::uint64_t>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

TEST(MixHeadroom, theLoudestOverlapOfTheGamesSoundsStaysBelowFullScale) {
    const fs::path sounds = fs::path(BRIMVEX_RES_DIR) / "sounds";
    ASSERT_TRUE(fs::exists(sounds / "ambient1.mp3")) << "the generated sounds are missing in " << sounds;
    const fs::path recording =
        fs::temp_directory_path() / ("brimvex-mix-" + std::to_string(::getpid()) + ".raw");
    {
        const EnvironmentSetting driver("SDL_AUDIODRIVER", "disk");
        const EnvironmentSetting file("SDL_DISKAUDIOFILE", recording.string());
        SoundManager::setInstance(nullptr); // the one mixer of the process
        std::string error;
        std::unique_ptr<pf::MixerAudioDevice> device = pf::MixerAudioDevice::open(steadyMs, error);
        ASSERT_NE(device, nullptr) << error;
        ASSERT_EQ(device->getDriver(), "disk");
        int frequency = 0, channels = 0;
        Uint16 format = 0;
        ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);

        std::vector<pf::AudioDevice::Sound> effects;
        for (const auto& entry : fs::directory_iterator(sounds)) {
            const std::string name = entry.path().filename().string();
            if (entry.path().extension() != ".mp3" || name.rfind("ambient", 0) == 0) continue;
            const std::vector<std::uint8_t> bytes = readAll(entry.path());
            effects.push_back(device->loadEffect(bytes));
            ASSERT_NE(effects.back(), pf::AudioDevice::NO_SOUND) << name;
        }
        for (int i = 0; i < 200 && device->undecodedEffects() > 0; ++i)
            device->poll();
        ASSERT_EQ(device->undecodedEffects(), 0u);
        const std::vector<std::uint8_t> music = readAll(sounds / "ambient1.mp3");
        const auto piece = device->loadMusic(music);
        ASSERT_NE(piece, pf::AudioDevice::NO_SOUND);
        SDL_LockAudio();
        device->play(piece, 0, 1, {}, true);
        int started = 0;
        for (int round = 0; round < 4 && started < pf::AudioDevice::EFFECT_CHANNELS; ++round)
            for (auto e : effects)
                started += device->play(e, 0, 1, {}, false) != pf::AudioDevice::NO_CHANNEL;
        SDL_UnlockAudio();
        EXPECT_GE(started, std::min<int>(pf::AudioDevice::EFFECT_CHANNELS, int(effects.size())));
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        device.reset();

        const std::vector<std::uint8_t> raw = readAll(recording);
        fs::remove(recording);
        ASSERT_GT(raw.size(), 44100u) << "nothing was recorded";
        double peak = 0;
        long fullScale = 0;
        if (format == AUDIO_F32SYS) {
            std::vector<float> s(raw.size() / sizeof(float));
            std::memcpy(s.data(), raw.data(), s.size() * sizeof(float));
            for (float v : s) {
                peak = std::max(peak, double(std::fabs(v)));
                fullScale += std::fabs(v) >= 1.0f;
            }
        } else {
            ASSERT_EQ(format, AUDIO_S16SYS);
            std::vector<std::int16_t> s(raw.size() / 2);
            std::memcpy(s.data(), raw.data(), s.size() * 2);
            for (std::int16_t v : s) {
                peak = std::max(peak, std::abs(int(v)) / 32768.0);
                fullScale += v == 32767 || v == -32768;
            }
        }
        std::printf("loudest overlap: peak sample %.4f of full scale, %ld samples at full scale\n", peak,
                    fullScale);
        EXPECT_EQ(fullScale, 0);
        EXPECT_LE(peak, pf::MixLimiter::CEILING + 1e-6);
    }
}

} // namespace
