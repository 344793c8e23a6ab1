#pragma once
#include <optional>
#include <string>

namespace pf {

// The containers a clip can be written in, chosen by the file's extension, and what each carries: H.264
// with AAC sound in .mp4 (what every phone and browser plays), VP9 with Opus in .webm, and a silent .gif.
struct ClipFormat {
    enum class Kind { Mp4, Webm, Gif };

    Kind kind = Kind::Mp4;
    const char* muxer = "";      // FFmpeg's name of the container
    const char* videoCodec = ""; // FFmpeg's name of the video encoder
    const char* audioCodec = ""; // empty: the container carries no sound
    // Frames a second the clip is written at; the game's frames are taken at this rate.
    int fps = 30;

    bool hasAudio() const { return audioCodec[0] != '\0'; }

    // By the extension of `path`, in any case (".MP4" too); none for anything else.
    static std::optional<ClipFormat> forPath(const std::string& path);
    // The extensions understood, for messages: ".mp4, .webm or .gif".
    static const char* knownExtensions();
};

} // namespace pf
