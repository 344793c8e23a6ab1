#pragma once
#include <cstdint>

namespace pf {

// 0xRRGGBB, the way every colour of the game is written.
using Rgb = std::uint32_t;

struct Rgba8 {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

inline Rgba8 toRgba8(Rgb rgb, double alpha) {
    auto clamp01 = [](double v) { return v < 0 ? 0.0 : (v > 1 ? 1.0 : v); };
    return {static_cast<std::uint8_t>((rgb >> 16) & 0xFF), static_cast<std::uint8_t>((rgb >> 8) & 0xFF),
            static_cast<std::uint8_t>(rgb & 0xFF), static_cast<std::uint8_t>(clamp01(alpha) * 255.0 + 0.5)};
}

enum class BlendMode {
    Normal, // source over
    Add,    // brightens what lies beneath
    Erase,  // clears what lies beneath where the source is opaque
    None    // replaces what lies beneath, alpha included
};

} // namespace pf
