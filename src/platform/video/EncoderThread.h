#pragma once
#include "platform/video/VideoEncoder.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace pf {

// Runs an open VideoEncoder on a thread of its own, so that the game draws the next picture while the
// last one is encoded. Pictures and sound are copied in; at most QUEUE of them wait, after which add()
// waits too, so memory stays bounded however slow the encoder is. The encoder is the thread's alone
// between construction and finish().
class EncoderThread {
  public:
    static constexpr std::size_t QUEUE = 3;

    explicit EncoderThread(VideoEncoder& encoder);
    // Without finish() the clip is dropped: the thread ends and the encoder is left unfinished.
    ~EncoderThread();
    EncoderThread(const EncoderThread&) = delete;
    EncoderThread& operator=(const EncoderThread&) = delete;

    // One picture (`stride` bytes a row) and the sound that goes with it (`frames` stereo pairs). False once
    // the encoder has failed; error() says why.
    bool add(const std::uint8_t* pixels, int width, int height, int stride, VideoEncoder::PixelOrder order,
             const float* sound, std::size_t frames);
    // Encodes what waits and finishes the clip; false with the reason in error().
    bool finish();
    std::string error() const;

  private:
    struct Job {
        std::vector<std::uint8_t> pixels;
        int width = 0, height = 0, stride = 0;
        VideoEncoder::PixelOrder order = VideoEncoder::PixelOrder::Rgba;
        std::vector<float> sound;
    };
    void work();
    void stop();

    VideoEncoder& encoder_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job> waiting_;
    // Jobs done with, kept for their buffers.
    std::vector<Job> spare_;
    bool closing_ = false;
    bool failed_ = false;
    std::string error_;
    std::thread thread_;
};

} // namespace pf
