#include "platform/video/ffmpeg/FfmpegVideoCodecs.h"

#include "platform/video/ffmpeg/FfmpegVideoEncoder.h"

#include <new>

namespace pf {

std::unique_ptr<VideoEncoder> FfmpegVideoCodecs::makeEncoder() const {
    // Nothing thrown crosses into the program that loaded the module.
    return std::unique_ptr<VideoEncoder>(new (std::nothrow) FfmpegVideoEncoder());
}

} // namespace pf

extern "C" const pf::VideoModuleEntry* brimvex_video_module(void) {
    static pf::FfmpegVideoCodecs codecs;
    static const pf::VideoModuleEntry entry{pf::VIDEO_MODULE_INTERFACE, &codecs};
    return &entry;
}
