/*
 * Opens the program's audio output through a registered opener and falls back to a silent device,
 * so callers of open() get a device either way. An opener has to be set before open() to have any
 * effect on it.
 */
#include "platform/audio/AudioDevice.h"

#include "platform/audio/SilentAudioDevice.h"
#include "platform/services/Clock.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace pf {

bool AudioDevice::readMusicFile(const std::string& path, std::vector<std::uint8_t>& out) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // A missing or empty file fails here with `out` untouched, while a short read below clears it.
    if (ec || size == 0) return false;
    std::ifstream in(path, std::ios::binary);
    out.resize(static_cast<std::size_t>(size));
    in.read(reinterpret_cast<char*>(out.data()), static_cast<std::streamsize>(out.size()));
    if (!in || in.gcount() != static_cast<std::streamsize>(out.size())) {
        out.clear();
        return false;
    }
    return true;
}

AudioDevice::Sound AudioDevice::loadMusicFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    // The bytes die on return, so loadMusic must copy whatever it needs later.
    return readMusicFile(path, bytes) ? loadMusic(bytes) : NO_SOUND;
}

AudioDevice::Clock AudioDevice::defaultClock() {
    return [] { return pf::Clock::get().millis(); };
}

namespace {
AudioDevice::OutputOpener& outputOpener() {
    // Built on first call, so an opener can be set even during static initialization.
    static AudioDevice::OutputOpener opener = nullptr;
    return opener;
}
} // namespace

void AudioDevice::setOutputOpener(OutputOpener opener) {
    outputOpener() = opener;
}

std::unique_ptr<AudioDevice> AudioDevice::open(Clock clock) {
    if (!clock) clock = defaultClock();
    // This reason stands when no opener is set; an opener that fails can replace it.
    std::string error = "this program has no audio output";
    if (OutputOpener opener = outputOpener())
        if (auto output = opener(clock, error)) return output;
    std::fprintf(stderr, "brimvex: no audio output (%s); the game runs silent\n", error.c_str());
    return std::make_unique<SilentAudioDevice>(std::move(clock));
}

} // namespace pf
