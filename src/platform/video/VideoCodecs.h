#pragma once
#include "platform/video/SoundDecoder.h"
#include "platform/video/VideoEncoder.h"

#include <cstdint>
#include <memory>

namespace pf {

// What the video module gives the program: encoders for clips, and the decoder that turns the game's
// sounds into samples for a clip's sound track. The one object lives as long as the module is loaded.
class VideoCodecs {
  public:
    VideoCodecs() = default;
    virtual ~VideoCodecs() = default;
    VideoCodecs(const VideoCodecs&) = delete;
    VideoCodecs& operator=(const VideoCodecs&) = delete;

    // A fresh encoder, not open yet.
    virtual std::unique_ptr<VideoEncoder> makeEncoder() const = 0;
    virtual const SoundDecoder& soundDecoder() const = 0;
};

// What the module's one exported function returns. The version comes first and stays first whatever
// else changes, so a module built against other interfaces is told apart before anything else of it is
// touched.
struct VideoModuleEntry {
    std::uint32_t interfaceVersion;
    VideoCodecs* codecs;
};

// Raised whenever VideoCodecs, VideoEncoder, SoundDecoder or VideoModuleEntry change in any way.
inline constexpr std::uint32_t VIDEO_MODULE_INTERFACE = 1;
// The exported function's name: extern "C" const pf::VideoModuleEntry* brimvex_video_module(void).
inline constexpr const char* VIDEO_MODULE_ENTRY = "brimvex_video_module";

} // namespace pf
