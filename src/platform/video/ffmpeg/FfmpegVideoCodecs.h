#pragma once
#include "platform/video/VideoCodecs.h"
#include "platform/video/ffmpeg/FfmpegSoundDecoder.h"

namespace pf {

// The module's codecs: FFmpeg's encoders and its sound decoder.
class FfmpegVideoCodecs final : public VideoCodecs {
  public:
    std::unique_ptr<VideoEncoder> makeEncoder() const override;
    const SoundDecoder& soundDecoder() const override { return decoder_; }

  private:
    FfmpegSoundDecoder decoder_;
};

} // namespace pf

// The module's one exported symbol (VIDEO_MODULE_ENTRY): what it offers, under its interface version.
extern "C" __attribute__((visibility("default"))) const pf::VideoModuleEntry* brimvex_video_module(void);
