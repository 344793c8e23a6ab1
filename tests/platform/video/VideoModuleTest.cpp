// The video module is looked for only beside the program and in the installed layout, and refused in one
// line when it is missing, does not load, is not ours or was built for another interface version. These
// load real modules: the build's own and two that are not the game's (tests/modules).
#include "platform/video/VideoModule.h"

#include "support/ClipProbe.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

fs::path tempFolder(const std::string& name) {
    const fs::path folder =
        fs::temp_directory_path() / ("brimvex-module-" + std::to_string(::getpid()) + "-" + name);
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

const fs::path BUILD_FOLDER = fs::path(BRIMVEX_VIDEO_MODULE).parent_path();
const fs::path TEST_MODULES = BRIMVEX_TEST_MODULES_DIR;

TEST(VideoModule, isLookedForBesideTheProgramThenInTheInstalledLayoutAndNowhereRelative) {
    struct Case {
        fs::path program;
        std::vector<fs::path> places;
    } cases[] = {
        {"/usr/games/", {"/usr/games/", "/usr/lib/brimvex"}},
        {"/opt/brimvex/bin", {"/opt/brimvex/bin", "/opt/brimvex/lib/brimvex"}},
        {"/work/build/./", {"/work/build/", "/work/lib/brimvex"}},
        // A relative folder would be taken from wherever the program was started: none at all.
        {"build/", {}},
        {"./", {}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pf::VideoModule::places(c.program), c.places) << c.program;
}

TEST(VideoModule, aMissingBrokenForeignOrOtherVersionModuleIsRefusedInOneLine) {
    const fs::path empty = tempFolder("empty");
    const fs::path text = tempFolder("text");
    { std::ofstream(text / pf::VideoModule::FILE_NAME) << "not a module\n"; }
    struct Case {
        std::vector<fs::path> places;
        std::string says;
    } cases[] = {
        {{empty, empty / "lib"},
         "no brimvex_video.so in " + empty.string() + " or " + (empty / "lib").string()},
        {{}, "no brimvex_video.so in any place (install the package brimvex-video)"},
        {{text}, (text / "brimvex_video.so").string() + " does not load"},
        {{TEST_MODULES / "no-entry"}, "is not a video module of this game"},
        {{TEST_MODULES / "foreign-version"},
         "is of interface version " + std::to_string(pf::VIDEO_MODULE_INTERFACE + 1) +
             ", this program needs " + std::to_string(pf::VIDEO_MODULE_INTERFACE)},
        // The first place that holds a module is the one taken: a foreign one beside the program is not
        // passed over for another further on.
        {{empty, TEST_MODULES / "foreign-version", BUILD_FOLDER}, "is of interface version"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_EQ(pf::VideoModule::openFirst(c.places, error), nullptr) << c.says;
        EXPECT_EQ(error.rfind(std::string(pf::VideoModule::CANNOT) + ": ", 0), 0u) << error;
        EXPECT_NE(error.find(c.says), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    fs::remove_all(empty);
    fs::remove_all(text);
}

// The build's module, found after a place that holds none, gives an encoder that writes a clip a player
// reads back and a decoder that reads the game's sounds.
TEST(VideoModule, theBuildsModuleGivesCodecsThatWork) {
    const fs::path empty = tempFolder("none");
    std::string error;
    const pf::VideoCodecs* codecs = pf::VideoModule::openFirst({empty, BUILD_FOLDER}, error);
    ASSERT_NE(codecs, nullptr) << error;
    EXPECT_EQ(pf::VideoModule::openFirst({BUILD_FOLDER}, error), codecs) << "opened once, kept loaded";

    const std::unique_ptr<pf::VideoEncoder> encoder = codecs->makeEncoder();
    ASSERT_NE(encoder, nullptr);
    const fs::path clip = empty / "clip.mp4";
    constexpr int W = 64, H = 48, FRAMES = 6, RATE = 48000, FPS = 30;
    ASSERT_TRUE(encoder->open(clip.string(), W, H, FPS, RATE)) << encoder->error();
    const std::vector<std::uint8_t> grey(std::size_t(W) * H * 4, 0x80);
    const std::vector<float> silence(std::size_t(RATE / FPS) * 2, 0.0f);
    for (int f = 0; f < FRAMES; ++f) {
        ASSERT_TRUE(encoder->addFrame(grey.data(), W, H, W * 4, pf::VideoEncoder::PixelOrder::Bgra));
        ASSERT_TRUE(encoder->addAudio(silence.data(), silence.size() / 2));
    }
    ASSERT_TRUE(encoder->finish()) << encoder->error();
    const ClipProbe probe = ClipProbe::read(clip.string());
    EXPECT_EQ(probe.videoCodec, "h264");
    EXPECT_EQ(probe.videoFrames, FRAMES);
    EXPECT_EQ(probe.audioCodec, "aac");

    std::ifstream in(fs::path(BRIMVEX_RES_DIR) / "sounds" / "hitWall0.mp3", std::ios::binary);
    const std::vector<std::uint8_t> mp3{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::vector<float> samples;
    EXPECT_TRUE(codecs->soundDecoder().decode(mp3, RATE, samples));
    EXPECT_GT(samples.size(), std::size_t(RATE / 100));
    fs::remove_all(empty);
}

} // namespace
