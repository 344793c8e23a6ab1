#pragma once

struct LaunchOptions;

// `brimvex replay FILE.bvr --out clip.mp4` (or .webm, .gif; or `--level L --best|--last --out F`): the
// recorded round played back in the whole game, headless, on a phone's screen (`--screen`, by default
// 1080×1920), each picture scaled to half that size into a video with the game's own sound track, as fast
// as the machine goes. A bar on stderr shows how far it has come. The clip starts with the round's first
// frame and ends TAIL_SECONDS after its last, on its last picture. The encoders come from the video module
// (pf::VideoModule), opened here and nowhere else. A failure (an unknown extension, no usable video module,
// a place that cannot be written, a round that cannot be played here) is one line and status 1, and leaves
// no file behind.
class ClipCommand {
  public:
    static constexpr int DEFAULT_SCREEN_WIDTH = 1080;
    static constexpr int DEFAULT_SCREEN_HEIGHT = 1920;
    // Frames the game may take to load and start showing the round.
    static constexpr unsigned long LOADING_FRAMES = 3000;
    // How long the last picture stays, while the round's end sounds.
    static constexpr double TAIL_SECONDS = 1.5;
    static constexpr int EXIT_FAILED = 1;
    // The longest GIF at the default size, and about what it weighs; larger clips hold fewer seconds.
    static constexpr double MAX_GIF_SECONDS = 60;
    static constexpr int MAX_GIF_MEGABYTES = 60;

    // `options.watchRecord` is the round, `options.replayOut` the file.
    static int render(LaunchOptions options);
};
