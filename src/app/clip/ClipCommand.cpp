#include "app/clip/ClipCommand.h"

#include "app/LaunchOptions.h"
#include "app/Preloader.h"
#include "app/Startup.h"
#include "app/clip/ClipProgress.h"
#include "app/clip/ClipSoundTrack.h"
#include "platform/sdl/Engine.h"
#include "platform/sdl/FrameCapture.h"
#include "platform/sdl/SdlRenderer.h"
#include "platform/services/StopSignals.h"
#include "platform/storage/PrintablePath.h"
#include "platform/video/ClipFormat.h"
#include "platform/video/EncoderThread.h"
#include "platform/video/VideoEncoder.h"
#include "platform/video/VideoModule.h"
#include "replay/ReplayPlayback.h"
#include "spikes/Game.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

int refuse(const std::string& name, const std::string& why) {
    std::fprintf(stderr, "brimvex: replay: %s: %s\n", pf::PrintablePath::of(name).c_str(), why.c_str());
    return ClipCommand::EXIT_FAILED;
}

// Half the screen, in even numbers as the video codecs want them.
int clipSide(int screenSide) {
    return std::max(2, screenSide / 2 / 2 * 2);
}

// A GIF stores every picture nearly whole: about a megabyte a second at 540x960 (a 62 s round measured
// 58 MB). Past MAX_GIF_SECONDS at that size (fewer seconds at a larger one) it is refused, saying why,
// which keeps every GIF near or under MAX_GIF_MEGABYTES; a video format holds any length.
std::optional<std::string> gifTooLong(const pf::ClipFormat& format, const ReplayRecord& record,
                                      const LaunchOptions& options) {
    if (format.kind != pf::ClipFormat::Kind::Gif || record.fps == 0) return std::nullopt;
    const double seconds = static_cast<double>(record.frames) / record.fps + ClipCommand::TAIL_SECONDS;
    const double pixels = static_cast<double>(clipSide(options.screenWidth)) * clipSide(options.screenHeight);
    const double referencePixels = static_cast<double>(clipSide(ClipCommand::DEFAULT_SCREEN_WIDTH)) *
                                   clipSide(ClipCommand::DEFAULT_SCREEN_HEIGHT);
    const double most = ClipCommand::MAX_GIF_SECONDS * referencePixels / pixels;
    if (seconds <= most) return std::nullopt;
    char line[256];
    std::snprintf(line, sizeof line,
                  "a GIF of this round would run %.0f s; at %dx%d a GIF holds at most %.0f s (about %d MB): "
                  "write .mp4 or .webm instead, or choose a smaller --screen",
                  seconds, clipSide(options.screenWidth), clipSide(options.screenHeight), std::floor(most),
                  ClipCommand::MAX_GIF_MEGABYTES);
    return std::string(line);
}

// Runs the game's frames until the played-back round has begun (its first frame played); null when it
// never does. The clip starts there: the round, frame for frame, and nothing of the loading before it.
ReplayPlayback* untilTheRoundRuns(pf::Engine& engine, const Preloader& preloader) {
    for (unsigned long f = 0; f < ClipCommand::LOADING_FRAMES; ++f) {
        if (Game::exists() && Game::getGame().isWatching() && Game::getGame().getPlayback()->frame() > 0)
            return Game::getGame().getPlayback();
        if (preloader.exitStatus() != 0 || pf::StopSignals::caught()) return nullptr;
        engine.runFrames(1, {});
    }
    return nullptr;
}

// Everything one clip needs while it renders.
class ClipRun {
  public:
    ClipRun(pf::EncoderThread& encoder, int fps, ClipSoundTrack& track, ClipProgress& progress)
        : encoder_(encoder), fps_(fps), track_(track), progress_(progress) {}

    // Plays the round to its end and a tail after it, a picture every `step` game frames; the reason on
    // failure.
    std::optional<std::string> play(pf::Engine& engine, ReplayPlayback& playback, unsigned step) {
        const ReplayRecord& record = playback.record();
        const int fps = fps_;
        const auto tail = static_cast<unsigned long>(ClipCommand::TAIL_SECONDS * fps);
        // Past this the round cannot end any more: the frames of its record, its showing and some spare.
        const unsigned long most =
            (record.frames + ReplayPlayback::OVERRUN_FRAMES + ClipCommand::LOADING_FRAMES) / step;
        unsigned long after = 0;
        track_.begin();
        for (std::int64_t frame = 0;; ++frame) {
            if (!capture_.read(engine.host().renderer())) return std::string("cannot read the picture back");
            sound_.clear();
            track_.frameSound(frame, fps, sound_);
            if (!encoder_.add(capture_.pixels(), capture_.width(), capture_.height(), capture_.stride(),
                              pf::VideoEncoder::PixelOrder::Bgra, sound_.data(), sound_.size() / 2))
                return encoder_.error();
            progress_.show(playback.frame(), record.frames);
            if (const int signal = pf::StopSignals::caught())
                return std::string("stopped by ") + pf::StopSignals::nameOf(signal) + "; no clip is written";
            if (playback.finished() && after++ >= tail) return std::nullopt;
            if (static_cast<unsigned long>(frame) > most) return std::string("the round does not end");
            engine.runFrames(step, {});
        }
    }

  private:
    pf::EncoderThread& encoder_;
    int fps_;
    ClipSoundTrack& track_;
    ClipProgress& progress_;
    pf::FrameCapture capture_;
    std::vector<float> sound_;
};

} // namespace

int ClipCommand::render(LaunchOptions options) {
    const std::string out = options.replayOut;
    const std::string name = std::filesystem::path(out).filename().string();
    const std::optional<pf::ClipFormat> format = pf::ClipFormat::forPath(out);
    if (!format) return refuse(out, std::string("a clip is written as ") + pf::ClipFormat::knownExtensions());
    const ReplayRecord& record = *options.watchRecord;
    if (record.fps % static_cast<std::uint32_t>(format->fps) != 0)
        return refuse(out, "a round played at " + std::to_string(record.fps) +
                               " frames a second cannot be shown at " + std::to_string(format->fps));
    if (options.screenWidth <= 0) {
        options.screenWidth = DEFAULT_SCREEN_WIDTH;
        options.screenHeight = DEFAULT_SCREEN_HEIGHT;
    }
    if (const std::optional<std::string> tooLong = gifTooLong(*format, record, options))
        return refuse(out, *tooLong);
    // The encoders are loaded only now, so that no other launch of the game maps the video libraries.
    std::string error;
    const pf::VideoCodecs* codecs = pf::VideoModule::open(error);
    if (!codecs) return refuse(out, error);
    const std::unique_ptr<pf::VideoEncoder> encoder = codecs->makeEncoder();
    if (!encoder) return refuse(out, "out of memory");
    if (!encoder->open(out, clipSide(options.screenWidth), clipSide(options.screenHeight), format->fps,
                       ClipSoundTrack::SAMPLE_RATE))
        return refuse(out, encoder->error());

    // The phone's layout, drawn straight at the clip's size: drawing every picture at four times the pixels
    // only to average them down again would take most of the time and look the same.
    options.drawScale = static_cast<double>(clipSide(options.screenWidth)) / options.screenWidth;
    // Before SDL_Init, which then leaves these handlers in place.
    pf::StopSignals::watch();
    Startup startup(options);
    if (!startup.bootHeadless(error)) return refuse(out, "cannot start the game: " + error);
    // After the boot, which puts the game on its virtual clock, and before the sounds are registered.
    ClipSoundTrack track(codecs->soundDecoder());
    // After the boot, whose SDL_Init puts SDL's own handlers in place.
    pf::StopSignals::watch();
    ReplayPlayback* playback = untilTheRoundRuns(startup.engine(), startup.preloader());
    if (const int signal = pf::StopSignals::caught()) {
        refuse(out, std::string("stopped by ") + pf::StopSignals::nameOf(signal) + "; no clip is written");
        return pf::StopSignals::SHELL_STATUS_BASE + signal;
    }
    if (!playback) return refuse(out, "the game did not start the round");
    ClipProgress progress(name);
    // The pictures are encoded on a thread of their own while the game draws the next ones.
    pf::EncoderThread encoding(*encoder);
    ClipRun run(encoding, format->fps, track, progress);
    std::optional<std::string> failed = run.play(startup.engine(), *playback, record.fps / format->fps);
    if (!failed && !encoding.finish()) failed = encoding.error();
    if (failed) {
        progress.breakOff();
        refuse(out, *failed);
        // The encoder removes its unfinished file when render() returns.
        if (const int signal = pf::StopSignals::caught()) return pf::StopSignals::SHELL_STATUS_BASE + signal;
        return EXIT_FAILED;
    }
    progress.finish();
    return 0;
}
