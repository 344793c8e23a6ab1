/*
 * Builds sounds of known length so that audio tests need no sound files. A 44-byte header is
 * followed by the samples, all written byte by byte in little-endian order whatever the host's own
 * order is.
 */
#pragma once
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

// A 16-bit PCM RIFF WAVE file holding `ms` milliseconds of a sine tone, built in memory for audio tests.
inline std::vector<std::uint8_t> makeSineWave(unsigned ms, unsigned rate = 44100, unsigned channels = 1,
                                              double hz = 440) {
    std::vector<std::uint8_t> b;
    auto text = [&](const char* s) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(s[i]));
    };
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    // The product is taken in 64 bits because 48000 Hz times 100000 ms would already overflow 32.
    // Part frames are dropped.
    const std::uint32_t frames = static_cast<std::uint32_t>(std::uint64_t(rate) * ms / 1000);
    const std::uint32_t dataBytes = frames * channels * 2;
    text("RIFF");
    // The RIFF size leaves out its own first 8 bytes: 44 - 8 = 36.
    u32(36 + dataBytes);
    text("WAVE");
    text("fmt ");
    u32(16);
    u16(1); // PCM
    u16(static_cast<std::uint16_t>(channels));
    u32(rate);
    u32(rate * channels * 2);
    u16(static_cast<std::uint16_t>(channels * 2));
    u16(16);
    text("data");
    u32(dataBytes);
    for (std::uint32_t i = 0; i < frames; ++i) {
        // The factor 0.3 keeps the peak near 9830 of 32767, far from clipping.
        const double v = std::sin(2 * std::numbers::pi * hz * i / rate) * 0.3;
        for (unsigned c = 0; c < channels; ++c)
            u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v * 32767)));
    }
    return b;
}
