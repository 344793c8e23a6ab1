/*
 * Writes short clips through the encoder and reads them back with a probe to compare size, frame
 * count, codecs, sound and colours. An encoder is opened on a path, fed pictures and matching
 * stretches of sound in turn, and closed with finish(). Until then the clip exists under its name
 * plus ".part", and the tests check that neither name remains when a clip fails or is dropped.
 * Pictures and tone are computed from the frame number, so what should come back is known in
 * advance.
 */
#include "platform/video/ffmpeg/FfmpegVideoEncoder.h"

#include "support/ClipProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr int DRAWN_W = 1080, DRAWN_H = 1920;
constexpr int CLIP_W = 540, CLIP_H = 960;
constexpr int SAMPLE_RATE = 48000;
constexpr int SECONDS = 3;
constexpr auto RGBA = pf::VideoEncoder::PixelOrder::Rgba;

// The process id keeps test runs that go on at the same time from writing to one another's files.
fs::path tempPath(const std::string& name) {
    return fs::temp_directory_path() / ("brimvex-encoder-" + std::to_string(::getpid()) + "-" + name);
}

// A picture drawn at twice the clip's size: red above, blue below, and a white square that moves a little
// each frame so that no two pictures are alike.
std::vector<std::uint8_t> picture(int frame) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(DRAWN_W) * DRAWN_H * 4);
    for (int y = 0; y < DRAWN_H; ++y) {
        for (int x = 0; x < DRAWN_W; ++x) {
            std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * DRAWN_W + x) * 4];
            // The square moves right by 4 pixels a frame. At frame 89, the last of a 30 fps clip,
            // it reaches x = 655, so it stays clear of drawn column 1000 (CLIP_W - 40 in the
            // clip), where red and blue are sampled.
            const bool square = x >= 100 + frame * 4 && x < 300 + frame * 4 && y >= 900 && y < 1100;
            const bool top = y < DRAWN_H / 2;
            p[0] = square ? 255 : top ? 220 : 20;
            p[1] = square ? 255 : 20;
            p[2] = square ? 255 : top ? 20 : 220;
            p[3] = 255;
        }
    }
    return rgba;
}

// A 440 Hz tone at half of full scale on both channels.
std::vector<float> tone(std::size_t from, std::size_t frames) {
    // Counting from `from` carries the phase on, so blocks made one after another join into one
    // unbroken tone.
    std::vector<float> s(frames * 2);
    for (std::size_t i = 0; i < frames; ++i)
        s[2 * i] = s[2 * i + 1] =
            0.5f * static_cast<float>(std::sin(2 * std::numbers::pi * 440 * double(from + i) / SAMPLE_RATE));
    return s;
}

struct Container {
    const char* extension;
    const char* demuxer; // the name FFmpeg's reader gives the container (a list for some)
    const char* videoCodec;
    const char* audioCodec; // "" for none
    int fps;
};

class VideoEncoderContainers : public ::testing::TestWithParam<Container> {};

TEST_P(VideoEncoderContainers, aThreeSecondClipReadsBackWithItsFramesSoundAndColours) {
    const Container c = GetParam();
    const fs::path path = tempPath(std::string("clip") + c.extension);
    fs::remove(path);
    pf::FfmpegVideoEncoder encoder;
    ASSERT_TRUE(encoder.open(path.string(), CLIP_W, CLIP_H, c.fps, SAMPLE_RATE)) << encoder.error();
    EXPECT_EQ(encoder.hasAudio(), c.audioCodec[0] != '\0');
    const int frames = c.fps * SECONDS;
    // 48000 divides evenly by the rates used, giving 1600 frames of sound a picture at 30 fps and
    // 3200 at 15, so sound and pictures both end at three seconds. A rate that does not divide
    // evenly would leave the sound short.
    const std::size_t perFrame = SAMPLE_RATE / c.fps;
    for (int f = 0; f < frames; ++f) {
        const auto rgba = picture(f);
        ASSERT_TRUE(encoder.addFrame(rgba.data(), DRAWN_W, DRAWN_H, DRAWN_W * 4, RGBA)) << encoder.error();
        const auto sound = tone(f * perFrame, perFrame);
        // This must succeed for the gif case too, though its clip holds no sound, so one loop can
        // feed all the formats.
        ASSERT_TRUE(encoder.addAudio(sound.data(), perFrame)) << encoder.error();
    }
    EXPECT_FALSE(fs::exists(path)) << "the clip shows up only once it is whole";
    ASSERT_TRUE(encoder.finish()) << encoder.error();
    EXPECT_TRUE(fs::exists(path));
    EXPECT_FALSE(fs::exists(path.string() + ".part"));

    const ClipProbe probe = ClipProbe::read(path.string(), 10);
    ASSERT_TRUE(probe.opened);
    // FFmpeg names a reader that serves several formats by a comma-separated list, so a match
    // within the list is accepted.
    EXPECT_NE(std::string(c.demuxer).find(probe.container), std::string::npos) << probe.container;
    EXPECT_EQ(probe.videoCodec, c.videoCodec);
    EXPECT_EQ(probe.width, CLIP_W);
    EXPECT_EQ(probe.height, CLIP_H);
    EXPECT_NEAR(probe.videoFrames, frames, 1);
    EXPECT_EQ(probe.audioCodec, c.audioCodec);
    if (c.audioCodec[0]) {
        EXPECT_EQ(probe.sampleRate, SAMPLE_RATE);
        // Within one codec frame of the three seconds given (the codecs' priming is trimmed on reading).
        EXPECT_NEAR(probe.audioFrames, SECONDS * SAMPLE_RATE, 1024);
        // The tolerance is there because lossy coding moves the peak a little off the 0.5 that
        // tone() makes.
        EXPECT_NEAR(probe.audioPeak, 0.5, 0.08);
    }
    ASSERT_FALSE(probe.picture.empty());
    // Colours survive the conversions: red on top, blue below, the square white (no channels swapped).
    const std::uint8_t* top = probe.pixel(CLIP_W - 40, 100);
    const std::uint8_t* bottom = probe.pixel(CLIP_W - 40, CLIP_H - 100);
    // In picture 10 the square's centre is at x = 200 + 10 * 4 = 240 as drawn, which is halved to
    // 120 in the clip.
    const std::uint8_t* square = probe.pixel((200 + 40) / 2, CLIP_H / 2);
    // The bounds are loose because lossy coding and the gif's palette may shift the drawn 220, 20
    // and 255 somewhat.
    EXPECT_GT(top[0], 190);
    EXPECT_LT(top[1], 50);
    EXPECT_LT(top[2], 50);
    EXPECT_LT(bottom[0], 50);
    EXPECT_GT(bottom[2], 190);
    EXPECT_GT(square[0], 230);
    EXPECT_GT(square[1], 230);
    EXPECT_GT(square[2], 230);
    fs::remove(path);
}

// The name generator skips the leading dot, because GoogleTest accepts only letters, digits and
// underscores in a parameter's name: ".mp4" becomes "mp4".
INSTANTIATE_TEST_SUITE_P(Formats, VideoEncoderContainers,
                         ::testing::Values(Container{".mp4", "mov,mp4,m4a,3gp,3g2,mj2", "h264", "aac", 30},
                                           Container{".webm", "matroska,webm", "vp9", "opus", 30},
                                           Container{".gif", "gif", "gif", "", 15}),
                         [](const auto& info) { return std::string(info.param.extension + 1); });

TEST(VideoEncoder, refusesAnUnknownExtensionAndAPlaceThatCannotBeWritten) {
    // A regular file stands where the third case needs a folder, so no clip can be created beneath
    // it.
    const fs::path file = tempPath("plain-file");
    { std::ofstream(file) << "x"; }
    struct Case {
        std::string path;
        const char* says;
    } cases[] = {
        {tempPath("clip.avi").string(), ".mp4, .webm or .gif"},
        {tempPath("clip").string(), ".mp4, .webm or .gif"},
        {(file / "clip.mp4").string(), "cannot write"},
        {"/nonexistent-folder-of-brimvex/clip.webm", "cannot write"},
    };
    for (const Case& c : cases) {
        pf::FfmpegVideoEncoder encoder;
        EXPECT_FALSE(encoder.open(c.path, CLIP_W, CLIP_H, 30, SAMPLE_RATE)) << c.path;
        EXPECT_NE(encoder.error().find(c.says), std::string::npos) << c.path << ": " << encoder.error();
        // An encoder that did not open has no clip to complete, so finish() must report failure as
        // well.
        EXPECT_FALSE(encoder.finish()) << c.path;
        EXPECT_FALSE(fs::exists(c.path)) << c.path;
    }
    fs::remove(file);
}

TEST(VideoEncoder, refusesAnOddSizeAndAPictureThatIsNotOne) {
    pf::FfmpegVideoEncoder encoder;
    EXPECT_FALSE(encoder.open(tempPath("odd.mp4").string(), 541, 960, 30, SAMPLE_RATE));
    ASSERT_TRUE(encoder.open(tempPath("short.mp4").string(), CLIP_W, CLIP_H, 30, SAMPLE_RATE))
        << encoder.error();
    // The encoder is open at this point; the null picture is what turns it to the failed state,
    // and its partial file must go with it.
    EXPECT_FALSE(encoder.addFrame(nullptr, DRAWN_W, DRAWN_H, DRAWN_W * 4, RGBA));
    // Once failed, the clip is abandoned: finishing it cannot pretend otherwise.
    EXPECT_FALSE(encoder.finish());
    EXPECT_FALSE(fs::exists(tempPath("short.mp4")));
    EXPECT_FALSE(fs::exists(tempPath("short.mp4").string() + ".part"));
}

TEST(VideoEncoder, anEncoderDroppedBeforeFinishingLeavesNoFile) {
    const fs::path path = tempPath("dropped.mp4");
    {
        // The inner block ends the encoder's life with one picture given and finish() not called,
        // so removing the partial file falls to its destructor.
        pf::FfmpegVideoEncoder encoder;
        ASSERT_TRUE(encoder.open(path.string(), CLIP_W, CLIP_H, 30, SAMPLE_RATE)) << encoder.error();
        const auto rgba = picture(0);
        ASSERT_TRUE(encoder.addFrame(rgba.data(), DRAWN_W, DRAWN_H, DRAWN_W * 4, RGBA));
        EXPECT_TRUE(fs::exists(path.string() + ".part"));
    }
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(fs::exists(path.string() + ".part"));
}

} // namespace
