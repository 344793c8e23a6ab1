#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

namespace pf {

// Writes pictures and sound into a video file: open(), then the frames and the sound in any order, then
// finish(). The container and its codecs follow the file's extension (ClipFormat). The file is written
// under a temporary name beside the target and only moved into place by a finish() that succeeded, so a
// failure or an encoder dropped unfinished leaves no half-written clip. Every failure is reported (false,
// with the reason in error()); none is thrown. The encoders live in the video module (VideoModule).
class VideoEncoder {
  public:
    // Sound comes in as interleaved stereo floats from −1 to 1.
    static constexpr int AUDIO_CHANNELS = 2;
    // The byte order of a picture's pixels: RGBA as images keep them, BGRA as the software renderer draws.
    enum class PixelOrder { Rgba, Bgra };

    VideoEncoder() = default;
    virtual ~VideoEncoder() = default;
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // A clip of `width`×`height` pixels (even numbers) at `fps`, with a sound track at `sampleRate` when the
    // container has sound (a GIF has none, and its sound is dropped). False for an unknown extension, a
    // size the codec refuses or a file that cannot be created.
    virtual bool open(const std::string& path, int width, int height, int fps, int sampleRate) = 0;
    // One picture of `width`×`height` pixels, `stride` bytes a row, scaled to the clip's size.
    virtual bool addFrame(const std::uint8_t* pixels, int width, int height, int stride,
                          PixelOrder order) = 0;
    // `frames` stereo sample pairs.
    virtual bool addAudio(const float* interleaved, std::size_t frames) = 0;
    // Flushes the codecs, closes the file and moves it into place.
    virtual bool finish() = 0;

    virtual const std::string& error() const = 0;
    virtual bool hasAudio() const = 0;
    virtual std::int64_t framesWritten() const = 0;
    virtual std::int64_t audioFramesWritten() const = 0;
};

} // namespace pf
