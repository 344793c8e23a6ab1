#include "Mp3Encoder.h"

#include "Signal.h"

#include <lame.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct LameDeleter {
    void operator()(lame_global_flags* flags) const { lame_close(flags); }
};
using LamePtr = std::unique_ptr<lame_global_flags, LameDeleter>;

// Quality 2 is LAME's "-h": noticeably cleaner on soft pads than the default, and still fast.
constexpr int ENCODER_QUALITY = 2;
constexpr int CHUNK_FRAMES = 8192;
// A loop is encoded with this much of its own end before it and of its start after it, so the codec
// sees one continuous stream across the loop point instead of a step from and to silence (which it
// would smear into an audible tick at both ends). The decoder drops the extra samples: the tag's delay
// and padding are raised by the same amount. One frame of context covers the codec's window overlap.
constexpr std::size_t LOOP_CONTEXT = 1152;
// Offsets inside LAME's extension of the tag frame, counted from its "LAME" signature.
constexpr std::size_t DELAY_PADDING_OFFSET = 21;
constexpr std::size_t TAG_CRC_OFFSET = 34;
constexpr int MAX_DELAY_OR_PADDING = 4095; // 12-bit fields

LamePtr makeEncoder(const Signal& signal, int kilobitsPerSecond) {
    LamePtr flags(lame_init());
    if (!flags) return nullptr;
    lame_set_in_samplerate(flags.get(), Signal::SAMPLE_RATE);
    lame_set_out_samplerate(flags.get(), Signal::SAMPLE_RATE);
    lame_set_num_channels(flags.get(), signal.getChannels());
    lame_set_mode(flags.get(), signal.getChannels() == 1 ? MONO : JOINT_STEREO);
    lame_set_brate(flags.get(), kilobitsPerSecond);
    lame_set_quality(flags.get(), ENCODER_QUALITY);
    lame_set_bWriteVbrTag(flags.get(), 1);
    // An automatic ID3 tag would sit before the first frame and push the tag frame out of place.
    lame_set_write_id3tag_automatic(flags.get(), 0);
    if (lame_init_params(flags.get()) < 0) return nullptr;
    return flags;
}

// Sample `at` of what the encoder sees: the signal itself, or a loop wrapped in LOOP_CONTEXT of itself.
// The encoder is fed chunk by chunk from the signal, so no copy of a whole channel is ever made.
std::size_t sourceFrame(const Signal& signal, std::size_t at) {
    const std::size_t n = signal.getFrames();
    if (!signal.isLooping()) return at;
    return (at + n - LOOP_CONTEXT % n) % n;
}

std::size_t encoderFrames(const Signal& signal) {
    return signal.getFrames() + (signal.isLooping() ? 2 * LOOP_CONTEXT : 0);
}

bool encodeAll(lame_global_flags* flags, const Signal& signal, std::vector<unsigned char>& mp3) {
    const float* channels[2] = {signal.channel(0), signal.channel(std::min(1, signal.getChannels() - 1))};
    std::vector<float> left(CHUNK_FRAMES), right(CHUNK_FRAMES);
    // LAME's own worst-case bound for one call: 1.25 × samples + 7200 bytes.
    std::vector<unsigned char> chunk(CHUNK_FRAMES * 5 / 4 + 7200);
    const std::size_t total = encoderFrames(signal);
    for (std::size_t at = 0; at < total; at += CHUNK_FRAMES) {
        const int n = static_cast<int>(std::min<std::size_t>(CHUNK_FRAMES, total - at));
        for (int i = 0; i < n; ++i) {
            const std::size_t frame = sourceFrame(signal, at + static_cast<std::size_t>(i));
            left[i] = channels[0][frame];
            right[i] = channels[1][frame];
        }
        const int written = lame_encode_buffer_ieee_float(flags, left.data(), right.data(), n, chunk.data(),
                                                          static_cast<int>(chunk.size()));
        if (written < 0) return false;
        mp3.insert(mp3.end(), chunk.begin(), chunk.begin() + written);
    }
    const int tail = lame_encode_flush(flags, chunk.data(), static_cast<int>(chunk.size()));
    if (tail < 0) return false;
    mp3.insert(mp3.end(), chunk.begin(), chunk.begin() + tail);
    return true;
}

// CRC-16 with the reflected polynomial 0xA001, the checksum LAME puts over its tag frame.
std::uint16_t tagCrc(const unsigned char* data, std::size_t size) {
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

// Raises the encoder delay and padding recorded in the tag frame by `extra` samples each.
bool widenGaplessTrim(std::vector<unsigned char>& tag, std::size_t size, int extra, std::string& error) {
    static constexpr unsigned char SIGNATURE[] = {'L', 'A', 'M', 'E'};
    const auto found =
        std::search(tag.begin(), tag.begin() + size, std::begin(SIGNATURE), std::end(SIGNATURE));
    const std::size_t lame = static_cast<std::size_t>(found - tag.begin());
    if (found == tag.begin() + size || lame + TAG_CRC_OFFSET + 2 > size) {
        error = "tag frame has no LAME extension";
        return false;
    }
    // Check that the frame is laid out as expected before changing anything in it.
    const std::size_t crcAt = lame + TAG_CRC_OFFSET;
    if (tagCrc(tag.data(), crcAt) != ((tag[crcAt] << 8) | tag[crcAt + 1])) {
        error = "tag frame checksum does not match its layout";
        return false;
    }
    unsigned char* field = tag.data() + lame + DELAY_PADDING_OFFSET;
    const int delay = (field[0] << 4) | (field[1] >> 4);
    const int padding = ((field[1] & 0x0F) << 8) | field[2];
    if (delay + extra > MAX_DELAY_OR_PADDING || padding + extra > MAX_DELAY_OR_PADDING) {
        error = "loop context does not fit the tag's delay and padding fields";
        return false;
    }
    const int newDelay = delay + extra, newPadding = padding + extra;
    field[0] = static_cast<unsigned char>(newDelay >> 4);
    field[1] = static_cast<unsigned char>(((newDelay & 0x0F) << 4) | (newPadding >> 8));
    field[2] = static_cast<unsigned char>(newPadding & 0xFF);
    const std::uint16_t crc = tagCrc(tag.data(), crcAt);
    tag[crcAt] = static_cast<unsigned char>(crc >> 8);
    tag[crcAt + 1] = static_cast<unsigned char>(crc & 0xFF);
    return true;
}

} // namespace

bool Mp3Encoder::write(const Signal& signal, const std::string& path, int kilobitsPerSecond,
                       std::string& error) {
    LamePtr flags = makeEncoder(signal, kilobitsPerSecond);
    if (!flags) {
        error = "LAME rejected the encoder settings";
        return false;
    }
    std::vector<unsigned char> mp3;
    if (!encodeAll(flags.get(), signal, mp3)) {
        error = "LAME failed while encoding";
        return false;
    }
    // The first frame of the stream is a placeholder of the tag frame's size; fill it in now that
    // the delay, padding and length are known.
    std::vector<unsigned char> tag(4096);
    const std::size_t tagSize = lame_get_lametag_frame(flags.get(), tag.data(), tag.size());
    if (tagSize == 0 || tagSize > tag.size() || tagSize > mp3.size()) {
        error = "LAME gave no usable tag frame";
        return false;
    }
    if (signal.isLooping() && !widenGaplessTrim(tag, tagSize, static_cast<int>(LOOP_CONTEXT), error))
        return false;
    std::copy(tag.begin(), tag.begin() + tagSize, mp3.begin());

    const std::string temporary = path + ".part";
    std::FILE* file = std::fopen(temporary.c_str(), "wb");
    const bool written = file && std::fwrite(mp3.data(), 1, mp3.size(), file) == mp3.size();
    if (!file || std::fclose(file) != 0 || !written) {
        error = "cannot write " + temporary;
        return false;
    }
    if (std::rename(temporary.c_str(), path.c_str()) != 0) {
        error = "cannot rename " + temporary + " to " + path;
        return false;
    }
    return true;
}
