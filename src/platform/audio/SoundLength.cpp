#include "platform/audio/SoundLength.h"

#include <algorithm>
#include <cstring>

namespace pf {

namespace {

constexpr std::size_t ID3_HEADER = 10;
constexpr std::size_t MPEG_HEADER = 4;
constexpr std::size_t RIFF_HEADER = 12;
constexpr std::size_t CHUNK_HEADER = 8;
constexpr std::size_t FMT_BYTE_RATE = 8;
// From the start of the LAME tag to its 12-bit encoder delay and padding fields.
constexpr std::size_t LAME_DELAY_FIELD = 21;
constexpr std::size_t XING_TOC_BYTES = 100;

std::uint32_t le32(const std::uint8_t* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::uint32_t be32(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

unsigned roundedMs(std::uint64_t units, std::uint64_t unitsPerSecond) {
    if (unitsPerSecond == 0) return 0;
    return static_cast<unsigned>((units * 1000 + unitsPerSecond / 2) / unitsPerSecond);
}

struct MpegFrame {
    std::size_t length = 0;
    unsigned samples = 0;
    unsigned sampleRate = 0;
    // Bytes from the frame start to where an encoder's Xing/Info header would sit.
    std::size_t xingOffset = 0;
};

// Kilobits per second by [MPEG-1?][layer I, II, III][index].
constexpr unsigned BITRATES[2][3][15] = {
    {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
    {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
     {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
     {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}}};
constexpr unsigned MPEG1_RATES[3] = {44100, 48000, 32000};

// The frame whose header starts at p, or a frame of length 0 when p holds no valid header.
MpegFrame readFrameHeader(const std::uint8_t* p, std::size_t left) {
    MpegFrame f;
    if (left < MPEG_HEADER || p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return f;
    const unsigned version = (p[1] >> 3) & 3;   // 0 MPEG-2.5, 2 MPEG-2, 3 MPEG-1
    const unsigned layerBits = (p[1] >> 1) & 3; // 3 layer I, 2 layer II, 1 layer III
    const unsigned bitrateIndex = p[2] >> 4;
    const unsigned rateIndex = (p[2] >> 2) & 3;
    if (version == 1 || layerBits == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return f;
    const bool mpeg1 = version == 3;
    const unsigned layer = 4 - layerBits;
    const unsigned padding = (p[2] >> 1) & 1;
    const bool mono = (p[3] >> 6) == 3;
    f.sampleRate = MPEG1_RATES[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const unsigned bitrate = BITRATES[mpeg1 ? 1 : 0][layer - 1][bitrateIndex] * 1000;
    if (layer == 1) {
        f.samples = 384;
        f.length = (12 * bitrate / f.sampleRate + padding) * 4;
    } else if (layer == 2 || mpeg1) {
        f.samples = 1152;
        f.length = 144 * bitrate / f.sampleRate + padding;
    } else {
        f.samples = 576;
        f.length = 72 * bitrate / f.sampleRate + padding;
    }
    const std::size_t sideInfo = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    f.xingOffset = MPEG_HEADER + sideInfo;
    return f;
}

std::size_t skipId3(std::span<const std::uint8_t> b) {
    if (b.size() < ID3_HEADER || std::memcmp(b.data(), "ID3", 3) != 0) return 0;
    const std::size_t size = (b[6] & 0x7F) << 21 | (b[7] & 0x7F) << 14 | (b[8] & 0x7F) << 7 | (b[9] & 0x7F);
    const bool footer = (b[5] & 0x10) != 0;
    return ID3_HEADER + size + (footer ? ID3_HEADER : 0);
}

// Samples an encoder's information frame says decoders drop (delay and padding), or -1 when the frame at
// `p` is ordinary audio.
long encoderGap(const std::uint8_t* p, const MpegFrame& f) {
    if (f.length < f.xingOffset + 8) return -1;
    const std::uint8_t* x = p + f.xingOffset;
    if (std::memcmp(x, "Xing", 4) != 0 && std::memcmp(x, "Info", 4) != 0) return -1;
    const std::uint32_t flags = be32(x + 4);
    std::size_t at = f.xingOffset + 8;
    at += (flags & 1) ? 4 : 0;
    at += (flags & 2) ? 4 : 0;
    at += (flags & 4) ? XING_TOC_BYTES : 0;
    at += (flags & 8) ? 4 : 0;
    if (at + LAME_DELAY_FIELD + 3 > f.length) return 0;
    const std::uint8_t* d = p + at + LAME_DELAY_FIELD;
    const long delay = (d[0] << 4) | (d[1] >> 4);
    const long padding = ((d[1] & 0x0F) << 8) | d[2];
    return delay + padding;
}

} // namespace

unsigned SoundLength::ofFile(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= RIFF_HEADER && std::memcmp(bytes.data(), "RIFF", 4) == 0) return ofWave(bytes);
    return ofMpeg(bytes);
}

unsigned SoundLength::ofWave(std::span<const std::uint8_t> b) {
    if (b.size() < RIFF_HEADER || std::memcmp(b.data(), "RIFF", 4) != 0 ||
        std::memcmp(b.data() + 8, "WAVE", 4) != 0)
        return 0;
    std::uint32_t byteRate = 0;
    for (std::size_t at = RIFF_HEADER; at + CHUNK_HEADER <= b.size();) {
        const std::uint8_t* chunk = b.data() + at;
        const std::uint32_t size = le32(chunk + 4);
        if (std::memcmp(chunk, "fmt ", 4) == 0 && at + CHUNK_HEADER + FMT_BYTE_RATE + 4 <= b.size())
            byteRate = le32(chunk + CHUNK_HEADER + FMT_BYTE_RATE);
        if (std::memcmp(chunk, "data", 4) == 0) {
            // A writer that streamed the file may leave the size too large; only the bytes present play.
            const std::uint64_t present = std::min<std::uint64_t>(size, b.size() - at - CHUNK_HEADER);
            return roundedMs(present, byteRate);
        }
        at += CHUNK_HEADER + size + (size & 1);
    }
    return 0;
}

unsigned SoundLength::ofMpeg(std::span<const std::uint8_t> b) {
    std::size_t at = skipId3(b);
    std::uint64_t samples = 0;
    long gap = 0;
    unsigned rate = 0;
    bool first = true;
    while (at < b.size()) {
        const MpegFrame f = readFrameHeader(b.data() + at, b.size() - at);
        // The first frame must be followed by another (or the end), so stray bytes are not taken for audio.
        const bool valid = f.length > 0 && at + f.length <= b.size() &&
                           (!first || at + f.length == b.size() ||
                            readFrameHeader(b.data() + at + f.length, b.size() - at - f.length).length > 0);
        if (!valid) {
            if (rate != 0) break;
            ++at;
            continue;
        }
        const long info = first ? encoderGap(b.data() + at, f) : -1;
        if (info >= 0) {
            gap = info;
        } else {
            samples += f.samples;
        }
        rate = f.sampleRate;
        first = false;
        at += f.length;
    }
    if (rate == 0) return 0;
    const std::uint64_t heard = samples > static_cast<std::uint64_t>(gap) ? samples - gap : 0;
    return roundedMs(heard, rate);
}

} // namespace pf
