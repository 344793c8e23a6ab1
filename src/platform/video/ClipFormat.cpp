#include "platform/video/ClipFormat.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace pf {

namespace {
// Video players everywhere show 30 frames a second smoothly; a GIF counts its delays in hundredths of a
// second, and at 15 frames a second it stays a size that can still be sent.
constexpr int VIDEO_FPS = 30;
constexpr int GIF_FPS = 15;
} // namespace

std::optional<ClipFormat> ClipFormat::forPath(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    if (ext == ".mp4") return ClipFormat{Kind::Mp4, "mp4", "libx264", "aac", VIDEO_FPS};
    if (ext == ".webm") return ClipFormat{Kind::Webm, "webm", "libvpx-vp9", "libopus", VIDEO_FPS};
    if (ext == ".gif") return ClipFormat{Kind::Gif, "gif", "gif", "", GIF_FPS};
    return std::nullopt;
}

const char* ClipFormat::knownExtensions() {
    return ".mp4, .webm or .gif";
}

} // namespace pf
