#pragma once
#include "platform/video/ClipFormat.h"
#include "platform/video/PaletteQuantizer.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct AVAudioFifo;
struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVPacket;
struct AVStream;
struct SwrContext;
struct SwsContext;

namespace pf {

// Writes pictures and sound into a video file with the FFmpeg libraries: open(), then the frames and the
// sound in any order, then finish(). The container and its codecs follow the file's extension
// (ClipFormat). The file is written under a temporary name beside the target and only renamed into place
// by a finish() that succeeded, so a failure or an encoder dropped unfinished leaves no half-written clip.
// Every failure is reported (false, with the reason in error()); none is thrown.
class VideoEncoder {
  public:
    // Sound comes in as interleaved stereo floats from −1 to 1.
    static constexpr int AUDIO_CHANNELS = 2;

    VideoEncoder() = default;
    ~VideoEncoder();
    VideoEncoder(const VideoEncoder&) = delete;
    VideoEncoder& operator=(const VideoEncoder&) = delete;

    // A clip of `width`×`height` pixels (even numbers) at `fps`, with a sound track at `sampleRate` when the
    // container has sound (a GIF has none, and its sound is dropped). False for an unknown extension, a
    // size the codec refuses or a file that cannot be created.
    bool open(const std::string& path, int width, int height, int fps, int sampleRate);
    // The byte order of a picture's pixels: RGBA as images keep them, BGRA as the software renderer draws.
    enum class PixelOrder { Rgba, Bgra };

    // One picture of `width`×`height` pixels, `stride` bytes a row, scaled to the clip's size.
    bool addFrame(const std::uint8_t* pixels, int width, int height, int stride,
                  PixelOrder order = PixelOrder::Rgba);
    // `frames` stereo sample pairs.
    bool addAudio(const float* interleaved, std::size_t frames);
    // Flushes the codecs, closes the file and moves it into place.
    bool finish();

    const std::string& error() const { return error_; }
    bool hasAudio() const { return audio_ != nullptr; }
    const ClipFormat& format() const { return format_; }
    std::int64_t framesWritten() const { return videoPts_; }
    std::int64_t audioFramesWritten() const { return audioPts_ + static_cast<std::int64_t>(pendingAudio()); }

  private:
    bool fail(const std::string& what, int code = 0);
    bool openVideo(int width, int height, int fps);
    bool openAudio(int sampleRate);
    bool openStream(AVCodecContext* codec, AVStream*& stream, const char* what);
    bool convertPicture(const std::uint8_t* pixels, int width, int height, int stride, PixelOrder order);
    // Sends `frame` (null: the end) to `codec` and writes every packet it gives back.
    bool encode(AVCodecContext* codec, AVStream* stream, AVFrame* frame);
    // Encodes whole codec frames of sound from the queue; with `all`, the last short one too.
    bool drainAudio(bool all);
    std::size_t pendingAudio() const;
    void close();

    ClipFormat format_;
    std::string path_, partPath_, error_;
    bool fileOpen_ = false;
    AVFormatContext* container_ = nullptr;
    AVCodecContext* video_ = nullptr;
    AVCodecContext* audio_ = nullptr;
    AVStream* videoStream_ = nullptr;
    AVStream* audioStream_ = nullptr;
    AVFrame* picture_ = nullptr;
    AVFrame* sound_ = nullptr;
    AVPacket* packet_ = nullptr;
    SwsContext* scaler_ = nullptr;
    SwrContext* resampler_ = nullptr;
    AVAudioFifo* queue_ = nullptr;
    int scalerFromW_ = 0, scalerFromH_ = 0;
    PixelOrder scalerFromOrder_ = PixelOrder::Rgba;
    // A GIF takes palette pictures: the scaled RGBA picture is quantised by hand.
    std::vector<std::uint8_t> scaled_;
    PaletteQuantizer quantizer_;
    std::int64_t videoPts_ = 0;
    std::int64_t audioPts_ = 0;
};

} // namespace pf
