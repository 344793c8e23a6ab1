#pragma once
#include "platform/video/ClipFormat.h"
#include "platform/video/PaletteQuantizer.h"
#include "platform/video/VideoEncoder.h"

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

// The video encoder of the module, on the FFmpeg libraries: .mp4 (H.264, AAC), .webm (VP9, Opus) or .gif
// (a palette picture quantised by hand), as ClipFormat names them.
class FfmpegVideoEncoder final : public VideoEncoder {
  public:
    FfmpegVideoEncoder() = default;
    ~FfmpegVideoEncoder() override;

    bool open(const std::string& path, int width, int height, int fps, int sampleRate) override;
    bool addFrame(const std::uint8_t* pixels, int width, int height, int stride, PixelOrder order) override;
    bool addAudio(const float* interleaved, std::size_t frames) override;
    bool finish() override;

    const std::string& error() const override { return error_; }
    bool hasAudio() const override { return audio_ != nullptr; }
    std::int64_t framesWritten() const override { return videoPts_; }
    std::int64_t audioFramesWritten() const override {
        return audioPts_ + static_cast<std::int64_t>(pendingAudio());
    }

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
